type S = Maybe
