g = (1 :: Eq b => Int)
