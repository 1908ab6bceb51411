A literate script.

> data T = A | B
>   | C

More words.

> type S = T
