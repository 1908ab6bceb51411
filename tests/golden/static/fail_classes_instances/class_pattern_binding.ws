class C a where
  f :: a -> a
  (x, y) = (1, 2)
