x :: Int
x@(a, b) = (1, 2)
