xs = [1, 2]
f = xs : length xs
