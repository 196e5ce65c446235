INSERT INTO t1 values (1,1,"A"),(2,2,"B");
