data T a b = T a b
class C a where
  f :: a
instance C (T a Int)
instance C (T Int a)
