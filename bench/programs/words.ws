-- Word splitting: a generated text cut into words, counted and measured.

splitWords   :: String -> [String]
splitWords s  = case dropWhile isSpace s of
                  ""  -> []
                  s'  -> w : splitWords s'' where (w, s'') = break isSpace s'

text         :: Int -> String
text n        = concat [shows i (if i `mod` 7 == 0 then "\n" else " a bc  ") | i <- [1 .. n]]

-- The number of words plus their total length, both counted strictly, so that
-- no word is kept once it has been counted.
wordStats    :: Int -> Int
wordStats n   = count (splitWords (text n)) 0 0

count           :: [String] -> Int -> Int -> Int
count [] k c     = k + c
count (w:ws) k c = strict (strict (count ws) (k + 1)) (c + length w)

-- The native benchmark's work: four times a text of 1500 numbers, each its own.
main :: Dialogue
main  = print (sum [wordStats (1500 + k - k) | k <- [1 .. 4]])
