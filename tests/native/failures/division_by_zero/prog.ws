-- Division by zero names the primitive.
main :: Dialogue
main  = print (7 `div` (length "" :: Int))
