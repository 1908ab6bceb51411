-- The Dialogue helpers of the standard prelude, each failure reported on
-- standard output so that it can be seen.

failed       :: String -> FailCont
failed what e = appendChan stdout (what ++ " failed: " ++ showIOError e ++ "\n") exit done

files        :: Dialogue
files         = writeFile "scratch.txt" "one\n" (failed "write")
                (appendFile "scratch.txt" "two\n" (failed "append")
                (readFile "scratch.txt" (failed "read") (\s ->
                 appendChan stdout (map toUpper s) exit
                (readFile "missing.txt" (failed "read") (\s -> done)))))

appendMissing :: Dialogue
appendMissing = appendFile "missing.txt" "x" (failed "append") done

environment  :: Dialogue
environment   = getArgs exit (\as -> appendChan stdout (show (length as) ++ " arguments\n") exit
                (getEnv "WENDLE" (failed "getEnv") (\v -> appendChan stdout (v ++ "\n") exit
                (getEnv "WENDLE_NO_SUCH_VARIABLE" (failed "getEnv") (\v -> done)))))

progName     :: Dialogue
progName      = getProgName (failed "getProgName") (\n -> done)

printer      :: Dialogue
printer       = appendChan "printer" "page" (failed "printer") done

greeting     :: Dialogue
greeting      = putStr "hello, " (putStrLn "world" (print 42))
