-- Literals: small integers are expressions, others are pushed; the string
-- escapes of C, with "??!" kept from becoming a trigraph; the empty string is
-- the empty list; floats read back as the same single-precision value.
ints = (-15161, -15160, 15161, 15162)
strings = ["quote \" backslash \\ newline \n nul \0 code \200 ??! ???", "", "a\tb"]
chars = ['\0', '\n', 'x', '\255']
floats = (3.0, 0.1, 1.0000001, 1.0e10, 2.5e-7, 1.0e50)

keep x y = y
main :: Dialogue
main = keep (ints, strings, chars, floats) done
done resps = []
