main = done where done = 1
