data T = A Int | B Int Int
f (A x) = x
f (B x) = x
