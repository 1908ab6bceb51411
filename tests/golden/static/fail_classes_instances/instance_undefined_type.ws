class C a where
  f :: a -> a

instance C Intt
