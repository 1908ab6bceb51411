class C a b where
  f :: a -> b
g :: C a => a
g = g
