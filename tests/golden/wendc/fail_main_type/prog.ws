-- main has to be a Dialogue.
main = "hello"
