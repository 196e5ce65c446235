SELECT * FROM t1_not_null ORDER BY f1,f2;
