-- A constant is computed once however often it is used (the reductions show
-- it).
total :: Int
total  = sum [1 .. 1000]

main :: Dialogue
main  = print [total, total + 1, total * 2]
