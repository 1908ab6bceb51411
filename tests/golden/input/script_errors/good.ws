data T a = A a | B
type S = [T (T Bool)]
infixr 5 :+
data L = N | Bool :+ L
class C a where
  m :: a -> a
