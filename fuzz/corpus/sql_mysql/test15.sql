select * from t1 where a is null;
