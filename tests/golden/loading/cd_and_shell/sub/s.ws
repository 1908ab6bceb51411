sval = "in sub"
