class C [a] where
  f :: a
