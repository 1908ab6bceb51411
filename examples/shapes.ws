-- Shapes: a class of our own with a default member, instances for a data
-- type and for lists of anything in the class, and instances of the prelude's
-- Eq and Text classes so that == and show work on shapes.

data Shape = Circle Float | Rect Float Float

class Geometry a where
    area, perimeter :: a -> Float
    describe        :: a -> String
    describe x       = "area " ++ show (area x) ++ ", perimeter " ++ show (perimeter x)

instance Geometry Shape where
    area (Circle r)      = pi * r * r
    area (Rect w h)      = w * h
    perimeter (Circle r) = 2.0 * pi * r
    perimeter (Rect w h) = 2.0 * (w + h)

-- A list of shapes covers the sum of their areas; the context says the
-- elements must be in the class too.
instance Geometry a => Geometry [a] where
    area      = sum . map area
    perimeter = sum . map perimeter

instance Eq Shape where
    Circle r == Circle s = r == s
    Rect w h == Rect v g = w == v && h == g
    _        == _        = False

instance Text Shape where
    showsPrec p (Circle r) = showParen (p > 10) (showString "Circle " . showsPrec 11 r)
    showsPrec p (Rect w h) = showParen (p > 10)
                               (showString "Rect " . showsPrec 11 w . showChar ' ' . showsPrec 11 h)

square     :: Float -> Shape
square s    = Rect s s

shapes     :: [Shape]
shapes      = [Circle 1.0, Rect 2.0 3.0, square 2.0]

-- Overloaded in any Geometry type: works on one shape and on a list alike.
larger     :: Geometry a => a -> a -> a
larger x y  = if area x >= area y then x else y

main       :: Dialogue
main        = appendChan stdout (unlines (map report shapes ++ [all, big])) exit done
              where report s = show s ++ ": " ++ describe s
                    all      = "all of them: " ++ describe shapes
                    big      = "the larger of the first two: " ++ show (larger (shapes !! 0) (shapes !! 1))
