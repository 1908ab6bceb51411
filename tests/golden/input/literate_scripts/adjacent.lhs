Words.
> data X = X
