class C a where
  f :: a -> a
  g :: Int
