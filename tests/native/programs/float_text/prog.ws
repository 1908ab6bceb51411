-- Floats are single precision, shown with six significant digits and ".0"
-- where the text has no point.
values :: [Float]
values  = [3.0, 0.5, 1.0e10, -2.0, 1.0 / 3.0, 1.0000001 - 1.0, 1.0e-3, 123456.7, 1234567.0,
           sqrt 2.0, exp 1.0, log 10.0, log10 1000.0, sin 1.0, cos 1.0, tan 1.0, atan2 1.0 2.0,
           asin 0.5, acos 0.5, atan 1.0, toFloat 3, 1.0e38 * 10.0, pi]

main :: Dialogue
main  = appendChan stdout (unlines (map show values) ++
                           show (map truncate [70000.0, -2.7, 2.7, 1.0e9]) ++ "\n") exit done
