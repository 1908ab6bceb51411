-- The statistics line with garbage collections, on the error stream.
main :: Dialogue
main  = print (sum [1 .. 20000])
