f = (1 :: Char)
