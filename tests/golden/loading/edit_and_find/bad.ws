ok = 1

bad = ok + True
