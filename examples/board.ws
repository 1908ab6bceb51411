-- The board of the queens example: a solution lists the column of the queen
-- in each row, and is drawn row by row with a Q for each queen.

type Solution = [Int]

board      :: Solution -> String
board qs    = unlines [unwords [if c == q then "Q" else "." | c <- [1..n]] | q <- qs]
              where n = length qs
