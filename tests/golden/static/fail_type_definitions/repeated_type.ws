data T = A
data T = B
