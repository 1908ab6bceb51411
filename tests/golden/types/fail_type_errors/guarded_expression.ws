f x | x    = 2
    | True = 'c'
