-- Local values: alloc makes the cells, update fills them (each can refer to
-- the others), slide removes them under the result.
cycle2 x = let ys = x : zs
               zs = x : ys
           in ys
-- Built as arguments: slide with the result on the stack (top()) and with the
-- result an expression, which slide then puts in place of the cell.
local x = ident (let y = inc y in inc y) + ident (let z = x in z)
-- A group after an argument left as an expression: the argument goes onto the
-- stack first, so that the cell's slot is its position on the stack.
after x = keep (let y = inc x in y) x
-- A group in a condition: the removal is left to the code after the value.
cond x = if (let b = x in b) then 1 else 2

inc x = x + 1
ident x = x
keep x y = y
main :: Dialogue
main = keep (cycle2, local, after, cond) done
done resps = []
