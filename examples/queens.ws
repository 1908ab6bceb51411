-- The n queens problem, the second script of the queens project: it uses
-- the Solution type and the board function of board.ws, which the project
-- file loads first.

-- Queens are placed row by row; a new queen must not share a column or a
-- diagonal with any queen placed before it.
queens     :: Int -> [Solution]
queens n    = place n
              where place 0     = [[]]
                    place (k+1) = [q:qs | qs <- place k, q <- [1..n], safe q qs]

safe       :: Int -> Solution -> Bool
safe q qs   = and [q /= c && abs (q - c) /= d | (d,c) <- zip [1..] qs]

main       :: Dialogue
main        = appendChan stdout (board (head (queens 8))) exit done
