class C a where
  f :: a -> a
instance C Int where
  (f, g) = (id, id)
