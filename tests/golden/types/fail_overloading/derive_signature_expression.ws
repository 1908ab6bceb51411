g = (id == id :: Bool)
