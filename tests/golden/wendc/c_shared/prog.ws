-- A self-recursive call whose leading arguments are the redex's own
-- parameters takes the node of the redex's spine that holds them: rootFst
-- once per parameter after them.
loop x xs = loop x (tail xs)
walk a b c = walk a (b + 1) c
-- Not shared: the first argument differs.
count x xs = count (x + 1) xs

tail (x:xs) = xs
keep x y = y
main :: Dialogue
main = keep (loop, walk, count) done
done resps = []
