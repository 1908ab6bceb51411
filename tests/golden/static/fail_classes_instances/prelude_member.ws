class C a where
  map :: a -> a
