f x = show (read x)
read :: String -> a
read = read
