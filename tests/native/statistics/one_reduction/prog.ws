-- The statistics line in its singular forms: one reduction and no collection.
main :: Dialogue
main resps = []
