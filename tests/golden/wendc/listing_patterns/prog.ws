-- Pattern bindings select their variables with _SEL; with toggle c a refutable
-- pattern first goes through a checker, which an as-pattern's variable names.
whole@(p, Just q) = (1, Just 2)
guarded x = a where (a, b) | x == 1    = (1, 2)
                           | x == 2    = (2, 1)
lazy ~(a, b) = a

-- An as-pattern binds its variable to the slot itself.
as xs@(y:_) = y : xs

-- n+k and c*n patterns; a literal whose rows can fail keeps a later n+k row
-- reachable for the same number.
nk 0 = 0
nk (n+1) = n
cn (2*n) = n
lit 1 | lit 0 == 0 = 1
lit (n+1) = n

-- Guards and rows that fall through to the next equation.
gd x | x == 0 = 1
gd x = 2
rows [] = 1
rows (x:xs) = 2
rows ys = 3
alts x = case x of
           (a, b) | a == 1 -> b
           (a, b) | b == 1 -> a
           _ -> 0

-- Case with literals, characters and strings as patterns.
cs x = case x of { 1 -> 'a'; 2 -> 'b'; _ -> 'c' }
ch 'a' = 1
ch '\n' = 2
st "ab" = 1
st _ = 0
unit () = 1
