f = [1, True]
