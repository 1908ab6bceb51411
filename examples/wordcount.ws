-- Reads standard input and reports its lines, words and characters, as wc
-- does. Run it with `main` at the prompt and type some lines, then end the
-- input (Ctrl-D); or feed it a file after the command:
--     (echo main; cat somefile) | ../run-wendle wordcount.ws

main    :: Dialogue
main     = interact count

count   :: String -> String
count s  = show (length (lines s)) ++ " lines, " ++
           show (length (words s)) ++ " words, " ++
           show (length s) ++ " characters\n"

-- The same input with every letter in capitals, as it is read.
shout   :: Dialogue
shout    = interact (map toUpper)

-- Each line numbered: lines and unlines turn the text into a list and back.
number  :: Dialogue
number   = interact (unlines . zipWith label [1..] . lines)
           where label n l = show n ++ ": " ++ l
