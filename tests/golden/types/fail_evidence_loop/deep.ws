-- The evidence for C0 lies nine superclasses deep in a C9 dictionary: past
-- the depth limit of the search, which only wendc -E reports.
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
f :: C9 a => a -> a
f x = m0 x
main = appendChan stdout "x" exit done
