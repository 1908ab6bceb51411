class C a where
  f :: a -> Bool
instance C Int where
  f x = x < 2
instance C [a] where
  f x = x == x
