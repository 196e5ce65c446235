select * from t2 where DB_ROW_HASH_1 in (select DB_ROW_HASH_1 from t1);
