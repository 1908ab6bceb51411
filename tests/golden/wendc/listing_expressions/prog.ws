-- Parentheses only where the fixities need them.
prec x y z = x + y * z
paren x y z = (x + y) * z
left x y z = x - y - z
right x y z = x - (y - z)
nonassoc x y = (x <> y) <> (y <> x)
conses x = x : x : []
named x y = x `div` y + 1

-- Operators with other than two arguments are written in prefix form.
section = (1 +)
composed f g x = (f . g) x

-- Conditionals and local values in parentheses only as operands.
opif x = 1 + (if x == 1 then 2 else 3)
ifs x = if x == 1 then 2 else 3 + 4 * 5
arg x = opif (let y = x in y)

-- Literals: tuples, characters, strings with escapes, negative numbers, floats.
tuple x = (x, (x, 'c', '\''), ())
strs = ("tab\t", "nul\0\&1", "back\\slash", "\SO\&H", "quote\"")
neg x = x - (-5)
flt = 1.5

-- A list comprehension is local functions over the list.
lc xs = [ x + y | x <- xs, y <- xs, x == y ]
