data Tree a = Leaf | Node (Tree a) a (Tree a)
predecessor (n+1) = n
half (2*n) = n
size Leaf = 0
size (Node l x r) = size l + 1 + size r
twice f x = f (f x)
pairUp x y = (x, y)
member x [] = False
member x (y:ys) = x == y || member x ys
local x = y + z where y = x
                      z = y
less :: Ord a => a -> a -> Bool
less = (<)
evens xs = [ x | x <- xs, even x ]
pairs = [ (x, y) | x <- "ab", y <- [1, 2] ]
firsts ps = [ x | (x, _) <- ps ]
