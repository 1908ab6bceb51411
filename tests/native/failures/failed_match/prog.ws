-- A failed match names the supercombinator that failed.
main :: Dialogue
main  = print (head ([] :: [Int]))
