data Tree a = Leaf | Node (Tree a) a (Tree a)
type Forest a = [Tree a]
type Pair a = (a, a)
data Rose a = Rose a (Forest2 a)
type Forest2 a = [Rose a]
type Opaque = Int in mk, un
mk :: Int -> Opaque
mk x = x
un :: Opaque -> Int
un x = x
depth :: Forest a -> Int
depth ts = length ts
