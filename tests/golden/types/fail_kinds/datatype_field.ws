data T = T Maybe
