-- chr of a code outside 0 .. 255 fails.
main :: Dialogue
main  = print [chr 255, chr 256]
