class Foo a => C a where
  f :: a
