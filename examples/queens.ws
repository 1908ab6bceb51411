-- The n queens problem, the second script of the queens project: it uses
-- the Solution type and the board function of board.ws, which the project
-- file loads first.

-- Queens are placed row by row; a new queen must not share a column or a
-- diagonal with any queen placed before it.
queens     :: Int -> [Solution]
queens n    = place n
              where place 0     = [[]]
                    place (k+1) = [q:qs | qs <- place k, q <- [1..n], safe q qs]

-- The queen d rows up in column c is on the same diagonal when the columns
-- differ by d.
safe       :: Int -> Solution -> Bool
safe q qs   = free 1 qs
              where free d []     = True
                    free d (c:cs) = q /= c && q - c /= d && c - q /= d && free (d + 1) cs

main       :: Dialogue
main        = appendChan stdout (board (head (queens 8))) exit done
