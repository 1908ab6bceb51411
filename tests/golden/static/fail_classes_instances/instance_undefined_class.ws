instance Show Int
