f :: Eq b => a -> a
f x = x
