-- Files whose rest is still needed stay open: the 21st cannot be opened.
loop :: Int -> [String] -> Dialogue
loop 0 ss = print (sum (map length ss))
loop n ss = readFile "data.txt" exit (\s -> loop (n - 1) (s : ss))

main :: Dialogue
main  = loop 25 []
