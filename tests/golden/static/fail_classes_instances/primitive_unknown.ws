primitive foo "noSuchPrimitive" :: Int
