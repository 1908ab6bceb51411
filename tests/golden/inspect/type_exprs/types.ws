class Sized a where size :: a -> Int
instance Sized Bool where size _ = 1
pairUp x y = (x, y)
