data Tree a b = Leaf a | Node (Tree a b) b (Tree a b)
data Point = Point Int Int
data Wrap f a = Wrap (f a)
type Table k v = [(k, v)]
type Name = String
type Stack = [Int] in push, empty
push :: Int -> Stack -> Stack
push = (:)
empty :: Stack
empty = []
