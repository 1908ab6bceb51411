f (n+0) = n
