cval = bval + 1
