-- Local variables defined by guards, with and without a fallback equation.
pick n = y where y | n > 10 = "big"
                 y = "small"

only n = y where y | n > 10 = "big"
