x :: Int
x = 1
x :: Int
