data T a = A a b
