data T a = T a
instance Functor (T Int)
