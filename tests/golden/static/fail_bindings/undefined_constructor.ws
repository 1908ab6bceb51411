f = Baz
