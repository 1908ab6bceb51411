f x = case x of
  Nothing -> 0
  Nothing 1 -> 2
