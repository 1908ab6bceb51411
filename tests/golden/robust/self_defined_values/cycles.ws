-- Values defined as themselves, directly or round a cycle: each fails with
-- the black hole instead of looping.
a :: Int
a = a
b, c :: Int
b = c
c = b
e, f, i :: Int
e = let x = x in x
f = let x = y; y = x in x
i = let x = i in x
s :: String
s = s
