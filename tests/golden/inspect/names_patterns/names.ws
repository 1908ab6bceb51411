-- Names chosen so that every pattern below sees only this script's names.
qqc = 3
qqa = 1
qqb = 2
qqab = 12
qqx = 0
qq1 = 'q'
data Qqtype = Qqcon | Qqother
class Qqclass a where qqmember :: a -> Int
infixl 5 ***
a *** b = a + b
a **. b = a - b
-- Nineteen characters each, in reverse order: four fill a line of exactly 79.
zzlong10xxxxxxxxxxx = 10
zzlong09xxxxxxxxxxx = 9
zzlong08xxxxxxxxxxx = 8
zzlong07xxxxxxxxxxx = 7
zzlong06xxxxxxxxxxx = 6
zzlong05xxxxxxxxxxx = 5
zzlong04xxxxxxxxxxx = 4
zzlong03xxxxxxxxxxx = 3
zzlong02xxxxxxxxxxx = 2
zzlong01xxxxxxxxxxx = 1
