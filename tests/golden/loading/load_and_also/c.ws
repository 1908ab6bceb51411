cval = bval * 10
