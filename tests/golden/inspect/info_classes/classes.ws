class Sized a where
  size :: a -> Int
  small :: a -> Bool
  small x = size x < 3
class Sized a => Container a
class Mappable f where
  mapAll :: (a -> b) -> f a -> f b
class Marker a
instance Sized Bool where size _ = 1
instance Sized a => Sized [a] where size = length
instance (Sized a, Sized b) => Sized (a, b) where size (x, y) = size x + size y
instance Container Bool
instance Mappable [] where mapAll = map
data Box a = Box a
instance Mappable Box where mapAll f (Box x) = Box (f x)
