-- n+k and c*n patterns: the test pushes the difference or the quotient, and
-- its first operand reserves the cells of the code after it, that integer
-- included.
pred 0 = 0
pred (n+1) = n
half (2*n) = [n, n]
half n = []
-- Nothing allocated after the test but the integer.
down (n+2) = n

keep x y = y
main :: Dialogue
main = keep (pred, half, down) done
done resps = []
