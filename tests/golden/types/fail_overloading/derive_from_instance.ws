class Shape a where
  area :: a -> Int
instance Shape a => Shape [a] where
  area xs = 0
total :: Shape a => [a] -> Int
total = area
