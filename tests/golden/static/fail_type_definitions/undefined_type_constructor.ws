data T = A Foo
