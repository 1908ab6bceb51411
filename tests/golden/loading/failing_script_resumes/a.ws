aval = 1
