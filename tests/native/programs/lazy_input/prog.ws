-- Standard input is read as it is used: only the first line of a long input
-- is read (the reductions, one a character, show it).
main :: Dialogue
main  = interact (\s -> "first line: " ++ takeWhile (/= '\n') s ++ "\n")
