create procedure p1() select * from _t1;
