-- Reading one file many times, to its end or only its first character. The
-- open-file table has room for fewer files than readAll 25 reads, and than four
-- runs of readFirst 6 leave open.
readAll, readFirst :: Int -> Int -> Dialogue
readAll 0 total = appendChan stdout (show total ++ "\n") exit done
readAll (n+1) total = readFile "small.txt" exit (\s -> strict (readAll n) (total + length s))

readFirst 0 total = appendChan stdout (show total ++ "\n") exit done
readFirst (n+1) total = readFile "small.txt" exit (\s -> strict (readFirst n) (total + ord (head s)))

upTo :: Char -> String -> String
upTo c = takeWhile (/= c)
