class C a where
  f :: a -> a
instance C Int where
  f x = x
  g x = x
