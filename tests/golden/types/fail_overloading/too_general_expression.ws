f = (\x -> x :: a -> Int)
