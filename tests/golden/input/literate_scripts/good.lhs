A literate script.

> f = 1
>   + 2

More words.

> g = f
