f x = show (readAny x)
readAny :: String -> a
readAny = readAny
