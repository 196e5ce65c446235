INSERT INTO t1 values (),(),(),(),();
