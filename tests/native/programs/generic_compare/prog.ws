-- The generic comparisons: structural over constructors (in their declaration
-- order), numbers, characters and strings, lists and tuples.
primitive geq "primGenericEq", gne "primGenericNe", glt "primGenericLt",
          gle "primGenericLe", ggt "primGenericGt", gge "primGenericGe" :: a -> a -> Bool

data Colour = Red | Green | Blue
data Tree   = Leaf | Node Tree Int Tree

tree :: Int -> Tree
tree 0 = Leaf
tree n = Node (tree (n - 1)) n (tree (n - 1))

main :: Dialogue
main  = print [geq [(1, 'a'), (2, 'b')] [(1, 'a'), (2, 'b')], gne "abc" "abd", glt Red Blue,
               gle Green Green, ggt (Node Leaf 3 Leaf) Leaf, gge 2.5 3.5, glt (tree 5) (tree 5),
               geq (tree 6) (tree 6), glt [1, 2, 3] [1, 2], ggt (Just 'b') Nothing, geq () ()]
