data T f a = T (f a) | L a
type Wrap f = T f Int
class Box f where
  unbox :: f a -> a
instance Box Maybe where
  unbox (Just x) = x
w :: Wrap []
w = T [1]
