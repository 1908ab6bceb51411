-- The sieve of Eratosthenes on lazy lists: each prime filters the rest.

primesUpTo   :: Int -> [Int]
primesUpTo n  = sieve [2 .. n]
                where sieve []       = []
                      sieve (p : xs) = p : sieve [x | x <- xs, x `mod` p /= 0]

countPrimes   :: Int -> Int
countPrimes n  = length (primesUpTo n)

-- The native benchmark's work: fifteen times the primes up to 2000, each count
-- its own.
main :: Dialogue
main  = print (sum [countPrimes (2000 + k - k) | k <- [1 .. 15]])
