f x = y
  where
    y = z + 1
    z = "z"
