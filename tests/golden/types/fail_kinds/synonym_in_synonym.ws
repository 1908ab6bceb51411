type S a = [a]
type U = S
