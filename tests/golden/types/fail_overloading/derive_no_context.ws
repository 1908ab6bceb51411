f :: a -> Bool
f x = x == x
