data T = Just Int
