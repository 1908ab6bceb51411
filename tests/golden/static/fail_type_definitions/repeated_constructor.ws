data T = A | B
data U = C | A
