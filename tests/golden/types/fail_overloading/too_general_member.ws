class C a where
  f :: a -> b -> a
instance C Int where
  f x y = y
