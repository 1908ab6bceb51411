f x = 1
g x x = x
