f = [ x | (x, True) <- [1] ]
