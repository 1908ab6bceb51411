g = ~x
