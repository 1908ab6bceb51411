f x = x
g = f 1 2
