-- Recursion that never ends fills the stack.
count :: Int -> Int
count n = 1 + count (n + 1)

main :: Dialogue
main  = print (count 0)
