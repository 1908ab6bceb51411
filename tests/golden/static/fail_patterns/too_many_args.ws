f (Just x y) = x
