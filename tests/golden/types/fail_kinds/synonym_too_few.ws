type S a = [a]
f :: S -> Int
f x = 1
