bval = aval + 1
