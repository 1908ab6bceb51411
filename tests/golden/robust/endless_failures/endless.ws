-- Failing expressions whose values are cyclic, shared or very long.
nats n = n : nats (n + 1)

-- take fails on a negative count after 600 elements have been evaluated.
long = let xs = nats 1 in take (length (take 600 xs) - 601) xs
