-- The interpreter's own printer, to compare the prelude's show with.

primitive printed "primPrint" :: Int -> a -> String -> String

allChars     :: String
allChars      = map chr [0 .. 255]

sameAsPrinted :: Text a => a -> Bool
sameAsPrinted x = show x == printed 0 x ""
