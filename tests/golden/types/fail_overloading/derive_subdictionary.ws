data T = T
instance Ord T
g = T < T
