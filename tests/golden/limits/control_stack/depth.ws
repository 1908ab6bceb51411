-- About 600 calls that are not tail calls can be nested; an accumulating
-- parameter left lazy nests as deep when it is evaluated, unless it is forced.
nested :: Int -> Int
nested 0 = 0
nested n = 1 + nested (n - 1)

lazySum, strictSum :: Int -> Int -> Int
lazySum acc 0 = acc
lazySum acc n = lazySum (acc + n) (n - 1)
strictSum acc 0 = acc
strictSum acc n = strict (\a -> strictSum a (n - 1)) (acc + n)
