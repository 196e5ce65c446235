insert into t1 values(10,'bob',10);
