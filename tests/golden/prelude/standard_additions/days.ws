-- A type whose Ord instance defines only compare and whose Enum instance
-- defines only toEnum and fromEnum: the class defaults do the rest.

data Day = Mon | Tue | Wed | Thu | Fri | Sat | Sun

days         :: [Day]
days          = [Mon, Tue, Wed, Thu, Fri, Sat, Sun]

number       :: Day -> Int
number Mon    = 0
number Tue    = 1
number Wed    = 2
number Thu    = 3
number Fri    = 4
number Sat    = 5
number Sun    = 6

instance Eq Day where
    a == b      = number a == number b
instance Ord Day where
    compare a b = compare (number a) (number b)
instance Enum Day where
    toEnum n    = days !! n
    fromEnum    = number
