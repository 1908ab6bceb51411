p :: Num a => a
p = 1
