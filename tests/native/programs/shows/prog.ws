-- showsPrec at precedence 11: negative numbers in parentheses as arguments;
-- strings and characters with their escapes.
data T = C Int Float | D (Maybe Int) [Int] | E String Char

instance Text T where
  showsPrec d (C i f) = showParen (d > 10) (showString "C " . showsPrec 11 i . showChar ' ' . showsPrec 11 f)
  showsPrec d (D m l) = showParen (d > 10) (showString "D " . showsPrec 11 m . showChar ' ' . showsPrec 11 l)
  showsPrec d (E s c) = showParen (d > 10) (showString "E " . showsPrec 11 s . showChar ' ' . showsPrec 11 c)

main :: Dialogue
main  = appendChan stdout (unlines [show (C (-3) (-2.5)), show (C 3 2.5), show (Just (-3)), show [Just (D (Just (-1)) [-1, 2]), Nothing],
                                    show (E "quote \" backslash \\ newline \n tab \t nul \0 del \DEL code 200 \200 ??!" '\''),
                                    show (E "" '"'), show "", show ('\n', 'a', '\200'), show (Left 1 :: Either Int Int),
                                    shows (-5 :: Int) "", showsPrec 11 (-5 :: Int) ""])
        exit done
