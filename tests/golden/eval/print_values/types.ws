-- Constructors with arguments, infix constructors of each associativity, and
-- an operator constructor without a fixity declaration.
infixl 5 :+
infixr 5 :-
infix  4 :=
data T   = T Int | U Int Float | T :+ T | T :- T | Int := Int | Leaf | Int :/ Int
data W a = W a | Tag Char a

big :: Int
big = 32767

boxes :: [Int]
boxes = [big, negate big - 1, 20000, -20000]
