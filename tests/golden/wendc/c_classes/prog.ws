-- Dictionaries in the table (dict[] with dictImps -1 for a dictionary's own
-- slot and its superclass and context slots, a supercombinator's number for a
-- member, 0 for the undefined one); selections (dsel) from a dictionary
-- parameter, and entries of a known dictionary folded into dict[].
member x [] = False
member x (y:ys) = if x == y then True else member x ys
atMost x y = if x <= y then x == y else x /= y
known = ([1] == [2], 1 <= 2, sized 3)

keep x y = y
main :: Dialogue
main = keep (member [1] [[2]], atMost 1 2, known) done
done resps = []
