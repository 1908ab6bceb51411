-- A program that stops on the first x of its input: the lines after it are its
-- data, never commands.
main :: Dialogue
main = interact (\s -> if take 1 s == "x" then error "stop" else s)
