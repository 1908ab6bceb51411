-- A local function with a free variable takes it as its first argument.
f x = g 1 where g y = x + y

-- Of two mutually recursive local functions only a uses x; both take it.
h x = a 3 where a 0 = x
                a n = b (n - 1)
                b n = a n

-- A local function used by a local value of its group takes the value's slot.
k x = v where v = w 2
              w y = x * y + v

-- A function local to a local function calls a function of the enclosing
-- group, and so needs what that one needs.
outer x = g 1
  where g y = inner y + x
          where inner z = m z
        m w = w + x

-- Every level takes what the levels inside it use.
deep x = f 1 where f y = g 2 where g z = h 3 where h w = x + y + z + w

-- Local values take the slots above the parameters, in order.
lt x = let y = x + 1 in y * y
seqv x = r where p = x + 1
                 q = p * 2
                 r = q + p
oplet x = 1 + (let y = x + x in y * y)

-- A lambda is a local function applied to nothing; a constant has arity 0.
lam = \x y -> x + y
cnst = 42
