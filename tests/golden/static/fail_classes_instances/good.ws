class Container f where
  cnew :: f a
  cput :: a -> f a -> f a
  celems :: f a -> [a]
  celems c = []
class Container f => Sized f where
  csize :: f a -> Int
  csize c = length (celems c)
data Box a = Box [a]
instance Container Box where
  cnew = Box []
  cput x (Box xs) = Box (x:xs)
  celems (Box xs) = xs
instance Sized Box
primitive plus "primPlusInt" :: Int -> Int -> Int
