x = 1 + 2
y :: Int
y = x
