select * from t1 where a > 1 and a < 3 limit 1;
