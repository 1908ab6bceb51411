x :: Eq a => a
(x, y) = (1, 2)
