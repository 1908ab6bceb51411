data T = T
f x = x && T == T
