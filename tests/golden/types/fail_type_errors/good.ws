f x | x > 0 = [ y | y <- [1 .. x], odd y ]
    | otherwise = []
(a, b) = (f 5, 'b')
