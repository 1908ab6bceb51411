main = main
(x, y) z = (1, 2)
