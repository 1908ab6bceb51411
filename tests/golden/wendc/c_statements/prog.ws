-- Every statement and expression of the generated C but those of the other
-- c_ cases, each named in the comment above its definition.
data T = A | B Int Char

-- pushpair of a primitive and a slot, updap with pop(), mkSmall, heap, needStack.
inc x = x + 1
-- update with a slot: no push, so no needStack.
ident x = x
-- eval of a slot, test of a constructor and of a character, goto, fail(), mkChar.
kind A = 'a'
kind (B n 'c') = 'c'
-- inteq; the fat bar's setstk.
isZero 0 = True
isZero n = False
-- topfun and toparg; both parts on the stack: mkap and updap2.
apply f x y = f (inc x) y
both f x = f (inc x) (inc x)
-- A tuple constructor and unit.
pairUp x = (x, ())
-- A chosen function: the branches put it onto the stack (onto), the second
-- begins with setstk, the first jumps past it.
choose b x = (if b then inc else ident) x
-- More than nine parameters: the arity is an operand of comb.
tenth a b c d e f g h i j = j
-- A constant: sc[] of other supercombinators, pushStr, pushInt, pushFloat.
table = (inc, "s", 20000, 1.5)

-- main refers to everything, so that everything is written.
keep x y = y
main :: Dialogue
main = keep (ident, kind, isZero, apply, both, pairUp, choose, tenth, table) done
done resps = []
