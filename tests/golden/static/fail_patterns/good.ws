data T = A Int | B Int Int
f (A x) = x
f (B x y) = x + y
half (2*n) = n
(a, b) = (1, 2)
[c, d] = "cd"
lazy ~(p, q) = 0
