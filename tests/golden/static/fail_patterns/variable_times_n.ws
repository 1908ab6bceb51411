f (x*n) = n
