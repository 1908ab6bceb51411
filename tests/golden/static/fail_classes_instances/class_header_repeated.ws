class C a a where
  f :: a
