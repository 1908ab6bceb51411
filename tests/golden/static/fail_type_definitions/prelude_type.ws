data Maybe a = J a
