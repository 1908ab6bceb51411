xval = 10
