-- Every request and its response: files, channels, the rules of Echo, the
-- environment, arguments and the program's name. Each outcome is reported on
-- standard output; a failure shows its error.
report :: String -> IOError -> Dialogue -> Dialogue
report what err next = putStrLn (what ++ " failed: " ++ kind err ++ " " ++ show (showIOError err)) next
                       where kind (WriteError _)  = "WriteError"
                             kind (ReadError _)   = "ReadError"
                             kind (SearchError _) = "SearchError"
                             kind (FormatError _) = "FormatError"
                             kind (OtherError _)  = "OtherError"

ok :: String -> (FailCont -> SuccCont -> Dialogue) -> Dialogue -> Dialogue
ok what request next = request (\e -> report what e next) (putStrLn (what ++ " succeeded") next)

str :: String -> (FailCont -> StrCont -> Dialogue) -> Dialogue -> Dialogue
str what request next = request (\e -> report what e next) (\s -> putStrLn (what ++ ": " ++ show s) next)

strs :: String -> (FailCont -> StrListCont -> Dialogue) -> Dialogue -> Dialogue
strs what request next = request (\e -> report what e next) (\l -> putStrLn (what ++ ": " ++ show l) next)

main :: Dialogue
main = ok "echo True" (echo True) $
       ok "echo False" (echo False) $
       ok "writeFile" (writeFile "out.txt" "written\n") $
       ok "appendFile" (appendFile "out.txt" "appended\n") $
       str "readFile" (readFile "out.txt") $
       str "readFile missing" (readFile "missing.txt") $
       ok "appendFile missing" (appendFile "missing.txt" "x") $
       str "readFile of a folder" (readFile ".") $
       ok "appendChan printer" (appendChan "printer" "x") $
       ok "appendChan stderr" (appendChan stderr "to the error stream\n") $
       ok "appendChan stdecho" (appendChan stdecho "to stdecho\n") $
       strs "getArgs" getArgs $
       str "getProgName" getProgName $
       str "getEnv" (getEnv "WENDLE_TEST_VALUE") $
       str "getEnv unset" (getEnv "WENDLE_TEST_UNSET") $
       str "readChan" (readChan stdin) $
       str "readChan again" (readChan stdin) $
       ok "echo after readChan" (echo False) $
       str "readChan keyboard" (readChan "keyboard") $
       done
