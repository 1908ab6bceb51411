class C a where
  f :: a
instance C [a]
instance C [Int]
instance C [[Int]]
instance C [b]
