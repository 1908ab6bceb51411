f x = x == x
g = f
