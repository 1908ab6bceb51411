-- The evidence search looks at most 8 dictionaries deep: C0 is found
-- inside a C7 dictionary, not inside a C8 one.
class C0 a where
  m0 :: a -> a
class C0 a => C1 a
class C1 a => C2 a
class C2 a => C3 a
class C3 a => C4 a
class C4 a => C5 a
class C5 a => C6 a
class C6 a => C7 a
class C7 a => C8 a
class C8 a => C9 a
g :: C7 a => a -> a
g x = m0 x
h :: C8 a => a -> a
h x = m0 x
