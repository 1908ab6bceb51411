-- More bindings than a short list holds, at the top and in a where block.
b1, b2 :: Int
b1 = 1
b2 = 2
b3 = 3
b4 = 4
b5 = 5
b6 = 6
b7 = 7
b8 = 8
b9 = 9
b10 = 10
b11 = 11
b12 = 12
b13 = 13
b14 = 14
b15 = 15
b16 = 16
b17 = 17
b18 = 18
b19 = 19
b20 = 20
(p, q) = (b3 + b4, b5)
sumAll :: Int
sumAll = b1 + b20 + p + q
shadowed :: Int -> Int
shadowed x = b1 + b19 + x + inner
  where
    b1 = 100
    b2 = 200
    b3 = 300
    b4 = 400
    b5 = 500
    b6 = 600
    b7 = 700
    b8 = 800
    b9 = 900
    b10 = 1000
    b11 = 1100
    b12 = 1200
    b13 = 1300
    b14 = 1400
    b15 = 1500
    b16 = 1600
    b17 = 1700
    b18 = 1800
    (inner, _) = (b2 + b20, b3)
