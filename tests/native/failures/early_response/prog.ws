-- A program that looks at a response before making its request.
main :: Dialogue
main resps = if null resps then [] else [AppendChan stdout "never\n"]
