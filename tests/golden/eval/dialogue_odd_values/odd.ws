-- Dialogues that write where nothing can be written, and values of type
-- Dialogue that are no list of requests.
primitive notAList "primPlusInt" :: Int -> Int -> Dialogue

reply :: [Response] -> String
reply (Success : _)              = "Success\n"
reply (Failure (WriteError s) : _) = "WriteError " ++ s ++ "\n"
reply (Failure e : _)            = "another failure\n"

try :: Request -> Dialogue
try request resps = [request, AppendChan "stdout" (reply resps)]
