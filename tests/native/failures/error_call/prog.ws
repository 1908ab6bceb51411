-- error ends the program with its message, after the output before it.
main :: Dialogue
main  = putStrLn "before" (print (error ("bo" ++ "om") :: Int))
