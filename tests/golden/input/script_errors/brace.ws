f = g
  where g = h
        h = 1
 }
