insert into t1 select * from t1;
