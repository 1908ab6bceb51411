crTwo = 2
