f x = case x of
  True -> 1
  'c' -> 2
