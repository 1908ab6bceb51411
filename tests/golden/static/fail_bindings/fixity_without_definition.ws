infixl 6 +++
infixr 5 :>
data L = N | Int :> L
g = 1
