type S = [U]
type U = (S, Int)
type V = U
