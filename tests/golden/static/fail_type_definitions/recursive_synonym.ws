type S = [S]
