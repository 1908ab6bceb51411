-- Without toggle c a pattern binding is only selections: a failure to match
-- comes from _SEL when a variable is demanded.
whole@(p, Just q) = (1, Just 2)
guarded x = a where (a, b) | x == 1    = (1, 2)
                           | x == 2    = (2, 1)
lazy ~(a, Just b) = b
