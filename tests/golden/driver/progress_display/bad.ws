bad = True True
