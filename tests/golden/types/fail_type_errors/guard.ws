f x | x + 1 = 2
    | True  = 3
