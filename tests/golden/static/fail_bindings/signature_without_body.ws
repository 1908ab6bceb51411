x, y :: Int
x = 1
