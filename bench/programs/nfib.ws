-- nfib n counts the calls it makes: the classic measure of call speed.

nfib   :: Int -> Int
nfib n  = if n <= 1 then 1 else nfib (n - 1) + nfib (n - 2) + 1

-- The native benchmark's work: forty times nfib 20. Each k makes its own call,
-- so nothing is shared between them.
main :: Dialogue
main  = print (sum [nfib (20 + k - k) | k <- [1 .. 40]])
