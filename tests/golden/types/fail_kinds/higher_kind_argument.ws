data T f a = T (f a)
g :: T Int Int
g = g
