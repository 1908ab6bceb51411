f x = case x of
  True -> 1
  False -> 'c'
