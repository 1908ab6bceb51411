f = \x -> x x
