a x = x
