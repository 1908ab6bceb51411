good = 1

bad = "unterminated
