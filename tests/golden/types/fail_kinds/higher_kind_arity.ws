data T f = T (f Int)
g :: T Maybe Int
g = g
