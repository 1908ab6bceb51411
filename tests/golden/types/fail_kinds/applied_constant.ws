f :: Int Int
f = f
