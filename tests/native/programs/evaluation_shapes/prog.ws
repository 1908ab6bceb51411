-- The shapes evaluation meets: functions applied to too few, exactly enough
-- and too many arguments (arities 1 to 3, and one above what a function's
-- Cell holds), functions as constants and as results, values behind
-- indirections, inline primitives on arguments still to be computed, and a
-- long loop of calls in tail position.

add3        :: Int -> Int -> Int -> Int
add3 x y z   = x * 100 + y * 10 + z

twice       :: (a -> a) -> a -> a
twice f x    = f (f x)

compose     :: (b -> c) -> (a -> b) -> a -> c
compose f g x = f (g x)

pick        :: Int -> Int -> Int -> Int
pick 0       = (-)
pick _       = add3 7

inc         :: Int -> Int
inc          = (+) 1

wide :: Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int -> Int
wide a b c d e f g h i j k l m n o p = a - b + c - d + e - f + g - h + i - j + k - l + m - n + o * p

loop        :: Int -> Int -> Int
loop 0 acc   = acc
loop n acc   = if acc < 0 then 0 else loop (n - 1) (acc + 1)

-- Functions of one argument applied to one more: the result is a function
-- called at once, or a constructor still waiting for a field.
choose      :: Bool -> Int -> Int
choose True  = loop 2
choose False = negate

data Two     = Two Int Int

pairWith    :: Int -> Int -> Two
pairWith x   = Two x

sumTwo      :: Two -> Int
sumTwo (Two a b) = a + b

fns         :: [Int -> Int]
fns          = [inc, (*) 3, add3 1 2, pick 0 50, twice inc, compose inc (subtract 4), wide 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15]

shared      :: [Int]
shared       = map (add3 1 2) [1 .. 5]

triples     :: [(Int, Char, Bool)]
triples      = [(n, c, c <= 'm') | (n, c) <- zip [1 ..] "wendle"]

main :: Dialogue
main  = appendChan stdout (unlines
          [ show (map ($ 4) fns)
          , show [pick 0 9 4, pick 1 9 4, twice twice inc 0, compose inc inc 5, id inc 3, const inc 0 5]
          , show (wide 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16, map (wide 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15) [0, 1])
          , show [head shared, length shared, sum shared, last shared]
          , show [(n - 1) `div` 2 + (n * 3) `mod` 7 - (n + 1) `quot` (n - 10) | n <- [1 .. 8]]
          , show (loop 20000 0, loop 3 1)
          , show triples
          , show (filter (<= 'm') "hello world", 'a' == head "abc", [c | c <- "LazY", c >= 'a'])
          , show [choose True 5, choose False 5, sumTwo (pairWith 1 5), sumTwo (pairWith 2 3) * 2]
          ]) exit done
