select * from  (t3 natural join t4) natural join (t1 join t2 on t1.b=t2.b);
