data T a b a = A a b
