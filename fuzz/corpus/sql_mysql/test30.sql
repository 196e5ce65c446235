INSERT INTO t2 VALUES (453,128015,36,'principled','advertising','analog','W');
