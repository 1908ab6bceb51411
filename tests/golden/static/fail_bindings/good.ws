infixl 6 +++
x +++ y = x + y
fact 0 = 1
fact (n+1) = (n+1) * fact n
