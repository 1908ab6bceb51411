class C f where
  h :: f a -> f
