-- Int is 16 bits and wraps; div and mod round toward minus infinity, quot and
-- rem toward zero.
pairs :: [(Int, Int)]
pairs  = [(7, 2), (-7, 2), (7, -2), (-7, -2), (negate 32767 - 1, -1), (32767, 1)]

line :: (Int, Int) -> String
line (x, y) = show x ++ " " ++ show y ++ ": " ++
              unwords (map show [x `div` y, x `mod` y, x `quot` y, x `rem` y, x + y, x - y, x * y])

main :: Dialogue
main  = appendChan stdout (unlines (map line pairs ++ [show [15161, 15162, -15160, -15161, 32767 + 1, negate (negate 32767 - 1)]]))
        exit done
