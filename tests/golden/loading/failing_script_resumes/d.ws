dval = aval + 3
