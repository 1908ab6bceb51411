Words.
> f = 1
