f x = \ (y, [y]) -> y
