class Shape a where
  area :: a -> Int
  name :: a -> String
  name x = "shape"
data Sq = Sq Int
instance Shape Sq where
  area (Sq n) = n * n
instance Shape a => Shape [a] where
  area xs = sum (map area xs)
total :: Shape a => [a] -> Int
total xs = sum (map area xs)
