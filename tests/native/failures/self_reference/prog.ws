-- A value that needs itself: each evaluation asks for it again.
x :: Int
x  = x + 1

main :: Dialogue
main  = print x
