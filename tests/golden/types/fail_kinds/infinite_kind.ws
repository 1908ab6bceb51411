data T f = T (f f)
