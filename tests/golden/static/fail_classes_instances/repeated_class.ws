class Eq a where
  eq :: a -> a -> Bool
