-- Labels: "a" to "z", then "a1"; two labels at one place are one, and
-- jumps to the second go to the first.
-- A condition whose else branch is a condition: both end at one place.
p a b c = if (if a then b else (if c then a else b)) then 1 else 2
-- 28 alternatives: 27 labels.
letter 0 = 'a'
letter 1 = 'b'
letter 2 = 'c'
letter 3 = 'd'
letter 4 = 'e'
letter 5 = 'f'
letter 6 = 'g'
letter 7 = 'h'
letter 8 = 'i'
letter 9 = 'j'
letter 10 = 'k'
letter 11 = 'l'
letter 12 = 'm'
letter 13 = 'n'
letter 14 = 'o'
letter 15 = 'p'
letter 16 = 'q'
letter 17 = 'r'
letter 18 = 's'
letter 19 = 't'
letter 20 = 'u'
letter 21 = 'v'
letter 22 = 'w'
letter 23 = 'x'
letter 24 = 'y'
letter 25 = 'z'
letter 26 = 'a'
letter 27 = 'b'

keep x y = y
main :: Dialogue
main = keep (p, letter) done
done resps = []
