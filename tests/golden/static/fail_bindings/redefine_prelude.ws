id x = x
map f xs = xs
