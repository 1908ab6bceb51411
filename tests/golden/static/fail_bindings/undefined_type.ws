f :: Foo -> Int
f x = 1
