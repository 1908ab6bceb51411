type S a = [a]
f :: S Int Int
f = f
