-- Quicksort by list comprehension on a pseudo-random list, checked by walking
-- the sorted list.

qsort        :: [Int] -> [Int]
qsort []      = []
qsort (p:xs)  = qsort [x | x <- xs, x < p] ++ [p] ++ qsort [x | x <- xs, x >= p]

ordered          :: [Int] -> Bool
ordered (x:y:ys)  = x <= y && ordered (y : ys)
ordered _         = True

-- A pseudo-random sequence in 1 .. 30268: the multiplicative generator
-- 171 s mod 30269, computed so that no product leaves the 16 bits of an Int.
randoms      :: Int -> Int -> [Int]
randoms 0 _   = []
randoms n s   = s : randoms (n - 1) (next s)

next         :: Int -> Int
next s        = if t < 0 then t + 30269 else t
                where t = 171 * (s `rem` 177) - 2 * (s `quot` 177)

sortCheck    :: Int -> Int
sortCheck n   = if ordered sorted then length sorted + head sorted else 0
                where sorted = qsort (randoms n 1)

-- The native benchmark's work: six times a list of 2000 numbers, each its own.
main :: Dialogue
main  = print (sum [sortCheck (2000 + k - k) | k <- [1 .. 6]])
