-- Of two arguments that both fail, the first is evaluated first.
main :: Dialogue
main  = print (7 `mod` z + 7 `quot` z) where z = length ""
