CREATE TABLE t1 (a int, b int, PRIMARY KEY (a,b));
