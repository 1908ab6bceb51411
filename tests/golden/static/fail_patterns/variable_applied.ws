g x = x
f (g x) = 1
