-- The script's folder ends with "*": its name in the header comment of the C
-- file must not end the comment.
main :: Dialogue
main resps = []
