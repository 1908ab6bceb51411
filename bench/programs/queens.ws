-- The n queens problem by list comprehension: every safe placement, row by row.

queens   :: Int -> [[Int]]
queens n  = place n
            where place 0 = [[]]
                  place k = [q : qs | qs <- place (k - 1), q <- [1 .. n], safe q qs]

safe      :: Int -> [Int] -> Bool
safe q qs  = and [q /= c && abs (q - c) /= d | (d, c) <- zip [1 ..] qs]

solutions  :: Int -> Int
solutions n = length (queens n)

-- The native benchmark's work: four times the solutions of 8 queens, each
-- count its own.
main :: Dialogue
main  = print (sum [solutions (8 + k - k) | k <- [1 .. 4]])
