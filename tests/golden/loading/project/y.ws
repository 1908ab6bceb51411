yval = xval + 1
