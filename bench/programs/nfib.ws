-- nfib n counts the calls it makes: the classic measure of call speed.

nfib   :: Int -> Int
nfib n  = if n <= 1 then 1 else nfib (n - 1) + nfib (n - 2) + 1
