-- C names: sc_ and the name where it is letters and digits only and shorter
-- than 96 characters, else sc_ and the supercombinator's number; also where
-- an earlier supercombinator has the name already (the lifted function v0
-- beside the script's v0). "*/" in the comment is written "* /".
map' f x = f x
snake_case = 1
naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = 2
naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = 3
x */ y = x
v0 = lifted 0
lifted x = g x where g y = y

keep x y = y
main :: Dialogue
main = keep (map', snake_case, naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, (*/), v0) done
done resps = []
