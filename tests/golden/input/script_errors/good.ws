data T a = A a | B
type S = [T Int]
class C a where
  m :: a -> a
instance C Int where
  m x = x
f = let { y = 1 } in y
