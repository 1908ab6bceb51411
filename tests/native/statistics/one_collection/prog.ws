-- Exactly one garbage collection.
main :: Dialogue
main  = print (sum [1 .. 2500])
