g y = x@y
