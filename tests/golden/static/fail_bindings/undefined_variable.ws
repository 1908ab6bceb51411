h = 1

k = h + undefinedThing
