f :: Bar a => a -> Int
f x = 1
