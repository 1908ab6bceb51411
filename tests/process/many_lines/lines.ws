-- 100,000 numbered lines; Int counts no further than 32767, so four rounds.
main = appendChan stdout (concat [show n ++ "\n" | i <- [1..4], n <- [1..25000]]) exit done
