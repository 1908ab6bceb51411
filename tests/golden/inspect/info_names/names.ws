data T = T Int | U
class Named a where
  nameOf :: a -> String
instance Named T where nameOf _ = "T"
primitive plus "primPlusInt" :: Int -> Int -> Int
double :: Int -> Int
double x = plus x x
infixl 6 <+>
(<+>) :: Int -> Int -> Int
a <+> b = a + b
