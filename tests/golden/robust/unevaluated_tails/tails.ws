-- A pattern match failure shows the argument as far as it was evaluated.
g [1] = 1

h [] = []
h (x:xs) = x : h xs

primitive minus "primMinusInt" :: Int -> Int -> Int

long :: Int -> String
long 0 = []
long n = 'x' : long (minus n 1)
