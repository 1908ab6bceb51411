f :: Maybe -> Int
f x = 1
