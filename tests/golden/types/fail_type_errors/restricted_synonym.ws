type R = Int in f
f :: R
f = 1
g :: Int
g = f
