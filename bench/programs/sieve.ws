-- The sieve of Eratosthenes on lazy lists: each prime filters the rest.

primesUpTo   :: Int -> [Int]
primesUpTo n  = sieve [2 .. n]
                where sieve []       = []
                      sieve (p : xs) = p : sieve [x | x <- xs, x `mod` p /= 0]

countPrimes   :: Int -> Int
countPrimes n  = length (primesUpTo n)
