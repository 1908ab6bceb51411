-- Carries out requests one by one and reports each response on standard
-- output, so that every response can be seen.

-- The String of a Str response is cut by the function given: reading standard
-- input only up to its first newline leaves the rest for the prompt.
showResponse :: (String -> String) -> Response -> String
showResponse cut Success      = "Success"
showResponse cut (Str s)      = "Str " ++ show (cut s)
showResponse cut (StrList ss) = "StrList " ++ show ss
showResponse cut (Failure e)  = "Failure (" ++ showError e ++ ")"

showError :: IOError -> String
showError (WriteError s)  = "WriteError " ++ show s
showError (ReadError s)   = "ReadError " ++ show s
showError (SearchError s) = "SearchError " ++ show s
showError (FormatError s) = "FormatError " ++ show s
showError (OtherError s)  = "OtherError " ++ show s

tryWith :: (String -> String) -> [Request] -> Dialogue
tryWith cut []     resps = []
tryWith cut (r:rs) resps = r : report cut (head resps) rs (tail resps)

report :: (String -> String) -> Response -> [Request] -> Dialogue
report cut resp rs resps = AppendChan stdout (showResponse cut resp ++ "\n") : tryWith cut rs (tail resps)

try, tryLine :: [Request] -> Dialogue
try     = tryWith id
tryLine = tryWith (takeWhile (/= '\n'))

files, channels, others :: [Request]
files    = [ReadFile "data.txt", ReadFile "missing.txt", ReadFile ".",
            WriteFile "scratch.txt" "written\n", AppendFile "scratch.txt" "appended\n",
            ReadFile "scratch.txt", WriteFile "no/such/dir" "x", AppendFile "missing.txt" "x"]
channels = [AppendChan "stdout" "to stdout\n", AppendChan "stdecho" "to stdecho\n",
            AppendChan "stderr" "to stderr\n", AppendChan "printer" "lost",
            ReadChan "keyboard", ReadChan "stdin", ReadChan "stdin"]
echoes   = [Echo True, ReadChan "stdin", Echo False]
others   = [GetArgs, GetProgName, GetEnv "EDITOR", GetEnv "EDITLINE", GetEnv "WENDLE_UNSET_VARIABLE"]

-- Programs that go wrong.
early, noRequests, badRequest :: Dialogue
early (Success : _) = []
noRequests resps    = error "no requests"
badRequest resps    = [head []]

longName :: String
longName = replicate 300 'a'
