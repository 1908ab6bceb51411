-- Arithmetic expressions as a data type with infix constructors, evaluated in
-- the Maybe monad: a division by zero anywhere makes the whole value Nothing.
-- The comprehensions below run over Maybe, not over lists; the guard y /= 0
-- gives Nothing (the monad's zero) when it fails.

infixl 6 :+:, :-:
infixl 7 :*:, :/:

data Expr = Lit Int | Expr :+: Expr | Expr :-: Expr | Expr :*: Expr | Expr :/: Expr

eval            :: Expr -> Maybe Int
eval (Lit n)     = Just n
eval (a :+: b)   = [x + y | x <- eval a, y <- eval b]
eval (a :-: b)   = [x - y | x <- eval a, y <- eval b]
eval (a :*: b)   = [x * y | x <- eval a, y <- eval b]
eval (a :/: b)   = [x `div` y | x <- eval a, y <- eval b, y /= 0]

-- Shows an expression with as few parentheses as the fixities allow.
instance Text Expr where
    showsPrec p (Lit n)   = showsPrec p n
    showsPrec p (a :+: b) = binary p 6 " + " a b
    showsPrec p (a :-: b) = binary p 6 " - " a b
    showsPrec p (a :*: b) = binary p 7 " * " a b
    showsPrec p (a :/: b) = binary p 7 " / " a b

binary          :: Int -> Int -> String -> Expr -> Expr -> String -> String
binary p q op a b = showParen (p > q) (showsPrec q a . showString op . showsPrec (q + 1) b)

examples        :: [Expr]
examples         = [Lit 1 :+: Lit 2 :*: Lit 3,
                    (Lit 1 :+: Lit 2) :*: Lit 3,
                    Lit 10 :-: (Lit 4 :-: Lit 1),
                    Lit 7 :/: (Lit 2 :-: Lit 2) :+: Lit 1]

main            :: Dialogue
main             = appendChan stdout (concat (map line examples)) exit done
                   where line e = show e ++ " = " ++ maybe "division by zero" show (eval e) ++ "\n"
