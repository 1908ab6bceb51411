class C a where
  f :: a -> Bool
  f x = x == x
