-- Thirty files opened one after the other and each left after its first
-- character: the collector closes those nothing reads any more, so the table
-- of open files never fills.
loop :: Int -> Dialogue
loop 0 = putStr "\n" done
loop n = readFile "data.txt" exit (\s -> putStr (take 1 s) (loop (n - 1)))

main :: Dialogue
main  = loop 30
