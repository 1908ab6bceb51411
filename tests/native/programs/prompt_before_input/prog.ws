-- A question, then the answer read from standard input: the question must be
-- out before the program waits for input (the driver answers only after it
-- has seen it).
main :: Dialogue
main  = putStr "name? " (readChan stdin exit (\s -> putStr ("hello " ++ takeWhile (/= '\n') s ++ "\n") done))
