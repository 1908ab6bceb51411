-- Takeuchi's function: deep non-tail recursion on three integer arguments.

tak       :: Int -> Int -> Int -> Int
tak x y z  = if not (y < x) then z
             else tak (tak (x - 1) y z) (tak (y - 1) z x) (tak (z - 1) x y)

-- The native benchmark's work: ten times tak 18 12 6, each call its own.
main :: Dialogue
main  = print (sum [tak (18 + k - k) 12 6 | k <- [1 .. 10]])
