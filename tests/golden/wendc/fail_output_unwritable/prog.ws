-- The output cannot be written (the device is full): an error, not success.
main :: Dialogue
main resps = []
