main :: Dialogue
main resps = []
