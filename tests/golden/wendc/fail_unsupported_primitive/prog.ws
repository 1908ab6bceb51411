-- A definition that main reaches uses a primitive that the run-time library
-- of compiled programs lacks: no C file is left behind.
text x = shows 0 x ""
unused = shows 0 'a' ""
main :: Dialogue
main resps = [AppendChan "stdout" (text 42)]
