infixl 6 +
infix 4 ==

x = a == b == c
