f x = 1
f x = 'c'
