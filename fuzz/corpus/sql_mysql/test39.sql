insert into t1 values (NULL,7,7);
