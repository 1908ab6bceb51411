class C a where f :: a -> a
data C = X
