data T = T
f = T == T
