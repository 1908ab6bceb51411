f (1*n) = n
