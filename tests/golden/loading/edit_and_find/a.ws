-- a small script
aval :: Int
aval = 1

bval = aval
