data C = X
class C a where f :: a -> a
