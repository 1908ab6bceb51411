main = interact (map toUpper)
