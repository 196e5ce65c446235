-- Routines as the MariaDB 10.11 test suite (Debian package mariadb-test-data, main/sp.test and
-- main/sp-fib.test) writes them, their tables named without the suite's "test." database. The
-- tables and the calls are ours.
--@ setup mysql
CREATE TABLE t1 (id char(16) NOT NULL DEFAULT '', data int NOT NULL);
CREATE TABLE t2 (s char(16), i int, d double);
CREATE TABLE t3 (f bigint unsigned NOT NULL);
CREATE TABLE t4 (id char(16), data int);
--@ setup pg
CREATE TABLE t1 (id varchar(16) NOT NULL DEFAULT '', data int NOT NULL);
CREATE TABLE t2 (s varchar(16), i int, d double precision);
CREATE TABLE t3 (f bigint NOT NULL);
CREATE TABLE t4 (id varchar(16), data int);
--@ object a procedure
create procedure a(x int)
while x > 0 do
  set x = x-1;
  insert into t1 values ("a", x);
end while
--@ call mysql
DELETE FROM t1;
CALL a(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ call pg
DELETE FROM t1;
CALL a(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ object b procedure
create procedure b(x int)
repeat
  insert into t1 values (repeat("b",3), x);
  set x = x-1;
until x = 0 end repeat
--@ call mysql
DELETE FROM t1;
CALL b(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ call pg
DELETE FROM t1;
CALL b(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ object c procedure
create procedure c(x int)
hmm: while x > 0 do
  insert into t1 values ("c", x);
  set x = x-1;
  iterate hmm;
  insert into t1 values ("x", x);
end while hmm
--@ call mysql
DELETE FROM t1;
CALL c(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ call pg
DELETE FROM t1;
CALL c(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ object d procedure
create procedure d(x int)
hmm: while x > 0 do
  insert into t1 values ("d", x);
  set x = x-1;
  leave hmm;
  insert into t1 values ("x", x);
end while
--@ call mysql
DELETE FROM t1;
CALL d(3);
SELECT * FROM t1;
--@ call pg
DELETE FROM t1;
CALL d(3);
SELECT * FROM t1;
--@ object e procedure
create procedure e(x int)
foo: loop
  if x = 0 then
    leave foo;
  end if;
  insert into t1 values ("e", x);
  set x = x-1;
end loop foo
--@ call mysql
DELETE FROM t1;
CALL e(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ call pg
DELETE FROM t1;
CALL e(3);
SELECT * FROM t1 ORDER BY data DESC;
--@ object f procedure
create procedure f(x int)
if x < 0 then
  insert into t1 values ("f", 0);
elseif x = 0 then
  insert into t1 values ("f", 1);
else
  insert into t1 values ("f", 2);
end if
--@ call mysql
DELETE FROM t1;
CALL f(-2);
CALL f(0);
CALL f(4);
SELECT * FROM t1 ORDER BY data;
--@ call pg
DELETE FROM t1;
CALL f(-2);
CALL f(0);
CALL f(4);
SELECT * FROM t1 ORDER BY data;
--@ object g procedure
create procedure g(x int)
case
when x < 0 then
  insert into t1 values ("g", 0);
when x = 0 then
  insert into t1 values ("g", 1);
else
  insert into t1 values ("g", 2);
end case
--@ call mysql
DELETE FROM t1;
CALL g(-42);
CALL g(0);
CALL g(1);
SELECT * FROM t1 ORDER BY data;
--@ call pg
DELETE FROM t1;
CALL g(-42);
CALL g(0);
CALL g(1);
SELECT * FROM t1 ORDER BY data;
--@ object h procedure
create procedure h(x int)
case x
when 0 then
  insert into t1 values ("h0", x);
when 1 then
  insert into t1 values ("h1", x);
else
  insert into t1 values ("h?", x);
end case
--@ call mysql
DELETE FROM t1;
CALL h(0);
CALL h(1);
CALL h(17);
SELECT * FROM t1 ORDER BY data;
--@ call pg
DELETE FROM t1;
CALL h(0);
CALL h(1);
CALL h(17);
SELECT * FROM t1 ORDER BY data;
--@ object i procedure
create procedure i(x int)
foo:
begin
  if x = 0 then
    leave foo;
  end if;
  insert into t1 values ("i", x);
end foo
--@ call mysql
DELETE FROM t1;
CALL i(0);
CALL i(3);
SELECT * FROM t1;
--@ call pg
DELETE FROM t1;
CALL i(0);
CALL i(3);
SELECT * FROM t1;
--@ object sel1 procedure
create procedure sel1()
begin
  select * from t1;
end
--@ call mysql
DELETE FROM t1;
INSERT INTO t1 VALUES ('foo', 3);
CALL sel1();
--@ call pg
DELETE FROM t1;
INSERT INTO t1 VALUES ('foo', 3);
CALL sel1();
--@ object e_const function
create function e_const() returns double
  return 2.7182818284590452354
--@ call mysql
SELECT round(e_const(), 6);
--@ call pg
SELECT round(e_const()::numeric, 6);
--@ object inc function
create function inc(i int) returns int
  return i+1
--@ call mysql
SELECT inc(1), inc(99), inc(-71);
--@ call pg
SELECT inc(1), inc(99), inc(-71);
--@ object mul function
create function mul(x int, y int) returns int
  return x*y
--@ call mysql
SELECT mul(1,1), mul(3,5), mul(4711, 666);
--@ call pg
SELECT mul(1,1), mul(3,5), mul(4711, 666);
--@ object append function
create function append(s1 char(8), s2 char(8)) returns char(16)
  return concat(s1, s2)
--@ call mysql
SELECT append("foo", "bar");
--@ call pg
SELECT append('foo', 'bar');
--@ object fac function
create function fac(n int unsigned) returns bigint unsigned
begin
  declare f bigint unsigned default 1;

  while n > 1 do
    set f = f * n;
    set n = n - 1;
  end while;
  return f;
end
--@ call mysql
SELECT fac(1), fac(2), fac(5), fac(10);
--@ call pg
SELECT fac(1), fac(2), fac(5), fac(10);
--@ object hndlr2 procedure
create procedure hndlr2(val int)
begin
  declare x int default 0;

  begin
    declare exit handler for sqlstate '21S01' set x = 1;

    insert into t1 values ("hndlr2", val, 2); # Too many values
  end;

  insert into t1 values ("hndlr2", x);
end
--@ call mysql
DELETE FROM t1;
CALL hndlr2(42);
SELECT * FROM t1;
--@ call pg
DELETE FROM t1;
CALL hndlr2(42);
SELECT * FROM t1;
--@ object hndlr4 procedure
create procedure hndlr4()
begin
  declare x int default 0;
  declare val int;	                           # No default
  declare continue handler for sqlstate '02000' set x=1;

  select data into val from t4 where id='z' limit 1;  # No hits

  insert into t4 values ('z', val);
end
--@ call mysql
CALL hndlr4();
SELECT * FROM t4;
--@ call pg
CALL hndlr4();
SELECT * FROM t4;
--@ object cur1 procedure
create procedure cur1()
begin
  declare a char(16);
  declare b int;
  declare c double;
  declare done int default 0;
  declare c cursor for select * from t2;
  declare continue handler for sqlstate '02000' set done = 1;

  open c;
  repeat
    fetch c into a, b, c;
    if not done then
       insert into t1 values (a, b+c);
    end if;
  until done end repeat;
  close c;
end
--@ call mysql
DELETE FROM t1;
INSERT INTO t2 VALUES ('foo', 42, -1.9), ('bar', 3, 12.1), ('zap', 666, -3.14);
CALL cur1();
SELECT * FROM t1 ORDER BY id;
--@ call pg
DELETE FROM t1;
INSERT INTO t2 VALUES ('foo', 42, -1.9), ('bar', 3, 12.1), ('zap', 666, -3.14);
CALL cur1();
SELECT * FROM t1 ORDER BY id;
--@ object fib procedure
create procedure fib(n int unsigned)
begin
  if n > 1 then
    begin
      declare x, y bigint unsigned;
      declare c cursor for select f from t3 order by f desc limit 2;
      open c;
      fetch c into y;
      fetch c into x;
      insert into t3 values (x+y);
      call fib(n-1);
      ## Close the cursor AFTER the recursion to ensure that the stack
      ## frame is somewhat intact.
      close c;
    end;
  end if;
end
--@ call mysql
SET @@max_sp_recursion_depth = 20;
INSERT INTO t3 VALUES (0), (1);
CALL fib(4);
SELECT * FROM t3 ORDER BY f;
--@ call pg
INSERT INTO t3 VALUES (0), (1);
CALL fib(4);
SELECT * FROM t3 ORDER BY f;
