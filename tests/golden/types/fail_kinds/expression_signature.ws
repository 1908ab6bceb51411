g = (1 :: Maybe)
