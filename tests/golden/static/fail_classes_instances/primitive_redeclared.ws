primitive map "primPlusInt" :: Int -> Int -> Int
