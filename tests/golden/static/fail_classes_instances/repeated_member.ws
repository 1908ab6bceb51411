class C a where
  f :: a -> a
  f :: a -> Int
