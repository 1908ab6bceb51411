-- More than a million elements of [1..] written to a file.
main = writeFile "stream.out" (show (concat [take 30000 [1..] | i <- [1..34]])) exit done
