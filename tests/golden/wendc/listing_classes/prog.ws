-- Dictionaries are parameters, references {dictN} and selections #k.
elem x [] = False
elem x (y:ys) = if x == y then True else elem x ys
same = (1 : []) == (2 : [])

-- A comprehension over the list monad is a list comprehension.
evens :: [Int] -> [Int]
evens xs = [ x | x <- xs, x == 0 ]
justs :: [Maybe Int] -> [Int]
justs xs = [ y | Just y <- xs ]

-- Over another monad: bind and result, and zero only for guards and
-- refutable generators.
plain :: Maybe Int -> Maybe Int
plain m = [ x + y | x <- m, let y = x ]
guard :: Maybe Int -> Maybe Int
guard m = [ x | x <- m, x == 1 ]
refuted :: Maybe (Maybe Int) -> Maybe Int
refuted m = [ x | Just x <- m ]
overloaded m n = [ x | x <- m, Just y <- n, x == y ]
