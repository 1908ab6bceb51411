f (n+x) = n
