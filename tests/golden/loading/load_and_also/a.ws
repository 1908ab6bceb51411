aval :: Int
aval = 1
