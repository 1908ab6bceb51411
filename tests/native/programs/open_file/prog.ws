-- openFile: the contents of a file, read lazily, or the failure value.
main :: Dialogue
main  = putStr (openFile "data.txt" "no data.txt\n" id) $
        putStr (openFile "missing.txt" "no missing.txt\n" id) $
        putStrLn (openFile "." "no folder" (\s -> "the folder reads as " ++ show s)) done
