type R = Int in f
g = 1
