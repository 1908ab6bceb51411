-- A list kept whole while it is summed needs more cells than a heap of 7500
-- has (the default heap has room for it).
main :: Dialogue
main  = print (sum xs + length xs) where xs = [1 .. 5000]
