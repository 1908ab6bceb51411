f x = x
