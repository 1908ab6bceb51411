-- Binary search trees: a tree built by inserting a pseudo-random sequence
-- (each insertion made at once), then walked in order and folded.

data Tree = Leaf | Node Tree Int Tree

add                  :: Int -> Tree -> Tree
add x Leaf            = Node Leaf x Leaf
add x (Node l y r)    = if x < y then strict (\l' -> Node l' y r) (add x l)
                        else if y < x then strict (Node l y) (add x r)
                        else Node l y r

flatten              :: Tree -> [Int] -> [Int]
flatten Leaf rest     = rest
flatten (Node l x r) rest = flatten l (x : flatten r rest)

depth                :: Tree -> Int
depth Leaf            = 0
depth (Node l _ r)    = 1 + max (depth l) (depth r)

-- A pseudo-random sequence in 1 .. 30268: the multiplicative generator
-- 171 s mod 30269, computed so that no product leaves the 16 bits of an Int.
randoms      :: Int -> Int -> [Int]
randoms 0 _   = []
randoms n s   = s : randoms (n - 1) (next s)

next         :: Int -> Int
next s        = if t < 0 then t + 30269 else t
                where t = 171 * (s `rem` 177) - 2 * (s `quot` 177)

treeSum              :: Int -> Int
treeSum n             = length sorted + depth t + sum (map (`mod` 7) sorted)
                        where t      = foldl (\u x -> add x u) Leaf (randoms n 42)
                              sorted = flatten t []

-- The native benchmark's work: four times a tree of 2000 numbers, each its own.
main :: Dialogue
main  = print (sum [treeSum (2000 + k - k) | k <- [1 .. 4]])
