instance Eq Maybe
