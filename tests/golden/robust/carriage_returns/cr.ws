crOne = 1
