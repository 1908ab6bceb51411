-- Functions that fail to match some of their arguments.
data Colour = Red | Green | Blue

name :: Colour -> String
name Red   = "red"
name Green = "green"

positive :: Int -> Int
positive n | n > 0 = n
