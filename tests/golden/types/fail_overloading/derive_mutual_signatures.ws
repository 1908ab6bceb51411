f :: Eq a => a -> Bool
f x = g [x, x]
g :: Ord a => [a] -> Bool
g (x:_) = f x
