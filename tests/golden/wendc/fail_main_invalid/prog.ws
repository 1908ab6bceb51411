-- A class member cannot be the program.
class C a where
  main :: a
