-- Objects as the PostgreSQL 15 manual (Debian package postgresql-doc-15) prints them: the PL/pgSQL,
-- SQL-function, trigger and view chapters and the tutorial. The tables and the calls are ours.
--@ setup pg
CREATE TABLE cities (name varchar(80), location varchar(40));
CREATE TABLE weather (city varchar(80), temp_lo int, temp_hi int, prcp real, date date);
INSERT INTO cities VALUES ('San Francisco', '(-194.0, 53.0)'), ('Hayward', '(-122.1, 37.7)');
INSERT INTO weather VALUES ('San Francisco', 46, 50, 0.25, '1994-11-27'), ('San Francisco', 43, 57, 0, '1994-11-29'),
  ('Hayward', 37, 54, NULL, '1994-11-29');
CREATE TABLE films (code char(5), title varchar(40), kind varchar(10), classification varchar(2));
INSERT INTO films VALUES ('UA502', 'Bananas', 'Comedy', 'U'), ('P_301', 'Vertigo', 'Drama', 'PG'),
  ('T_601', 'Yojimbo', 'Comedy', 'PG');
CREATE TABLE db (a int PRIMARY KEY, b text);
CREATE TABLE bank (accountno int PRIMARY KEY, balance numeric(10,2));
INSERT INTO bank VALUES (17, 100.00), (18, 5.50);
CREATE TABLE foo (fooid int, foosubid int, fooname text);
INSERT INTO foo VALUES (1, 2, 'three'), (4, 5, 'six');
CREATE TABLE emp (empname text, salary integer, last_date timestamp, last_user text);
CREATE TABLE emp_audit (operation char(1) NOT NULL, stamp timestamp NOT NULL, userid text NOT NULL,
  empname text NOT NULL, salary integer);
CREATE TABLE emp2 (empname text NOT NULL, salary integer);
CREATE TABLE test1 (a int);
CREATE TABLE empsalary (depname varchar(20), empno int, salary int);
INSERT INTO empsalary VALUES ('develop', 11, 5200), ('develop', 7, 4200), ('personnel', 5, 3500),
  ('sales', 1, 5000), ('sales', 3, 4800);
--@ setup mysql
CREATE TABLE cities (name varchar(80), location varchar(40));
CREATE TABLE weather (city varchar(80), temp_lo int, temp_hi int, prcp real, date date);
INSERT INTO cities VALUES ('San Francisco', '(-194.0, 53.0)'), ('Hayward', '(-122.1, 37.7)');
INSERT INTO weather VALUES ('San Francisco', 46, 50, 0.25, '1994-11-27'), ('San Francisco', 43, 57, 0, '1994-11-29'),
  ('Hayward', 37, 54, NULL, '1994-11-29');
CREATE TABLE films (code char(5), title varchar(40), kind varchar(10), classification varchar(2));
INSERT INTO films VALUES ('UA502', 'Bananas', 'Comedy', 'U'), ('P_301', 'Vertigo', 'Drama', 'PG'),
  ('T_601', 'Yojimbo', 'Comedy', 'PG');
CREATE TABLE db (a int PRIMARY KEY, b text);
CREATE TABLE bank (accountno int PRIMARY KEY, balance decimal(10,2));
INSERT INTO bank VALUES (17, 100.00), (18, 5.50);
CREATE TABLE foo (fooid int, foosubid int, fooname text);
INSERT INTO foo VALUES (1, 2, 'three'), (4, 5, 'six');
CREATE TABLE emp (empname text, salary integer, last_date datetime(6), last_user text);
CREATE TABLE emp_audit (operation char(1) NOT NULL, stamp datetime(6) NOT NULL, userid text NOT NULL,
  empname text NOT NULL, salary integer);
CREATE TABLE emp2 (empname text NOT NULL, salary integer);
CREATE TABLE test1 (a int);
CREATE TABLE empsalary (depname varchar(20), empno int, salary int);
INSERT INTO empsalary VALUES ('develop', 11, 5200), ('develop', 7, 4200), ('personnel', 5, 3500),
  ('sales', 1, 5000), ('sales', 3, 4800);
--@ object myview view
CREATE VIEW myview AS
    SELECT name, temp_lo, temp_hi, prcp, date, location
        FROM weather, cities
        WHERE city = name;
--@ call pg
SELECT * FROM myview ORDER BY name, date;
--@ call mysql
SELECT * FROM myview ORDER BY name, date;
--@ object vista view
CREATE VIEW vista AS SELECT text 'Hello World' AS hello;
--@ call pg
SELECT * FROM vista;
--@ call mysql
SELECT * FROM vista;
--@ object comedies view
CREATE VIEW comedies AS
    SELECT *
    FROM films
    WHERE kind = 'Comedy';
--@ call pg
SELECT * FROM comedies ORDER BY code;
--@ call mysql
SELECT * FROM comedies ORDER BY code;
--@ object avg_by_dep view
CREATE VIEW avg_by_dep AS SELECT depname, empno, salary, avg(salary) OVER (PARTITION BY depname) AS avg_salary FROM empsalary;
--@ call pg
SELECT depname, empno, salary, round(avg_salary, 2) FROM avg_by_dep ORDER BY depname, empno;
--@ call mysql
SELECT depname, empno, salary, round(avg_salary, 2) FROM avg_by_dep ORDER BY depname, empno;
--@ object increment function
CREATE OR REPLACE FUNCTION increment(i integer) RETURNS integer AS $$
        BEGIN
                RETURN i + 1;
        END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT increment(41);
--@ call mysql
SELECT increment(41);
--@ object add function
CREATE FUNCTION add(a integer, b integer) RETURNS integer
    LANGUAGE SQL
    IMMUTABLE
    RETURNS NULL ON NULL INPUT
    RETURN a + b;
--@ call pg
SELECT add(1, 2), CASE WHEN add(NULL, 2) IS NULL THEN 'null' END;
--@ call mysql
SELECT `add`(1, 2), CASE WHEN `add`(NULL, 2) IS NULL THEN 'null' END;
--@ object add_em function
CREATE FUNCTION add_em(integer, integer) RETURNS float8 AS $$
    SELECT $1 + $2;
$$ LANGUAGE SQL;
--@ call pg
SELECT add_em(1, 2);
--@ call mysql
SELECT add_em(1, 2);
--@ object dup function
CREATE FUNCTION dup(in int, out f1 int, out f2 text)
    AS $$ SELECT $1, CAST($1 AS text) || ' is text' $$
    LANGUAGE SQL;
--@ call pg
SELECT * FROM dup(42);
--@ call mysql
CALL dup(42, @f1, @f2);
SELECT @f1, @f2;
--@ object sales_tax function
CREATE FUNCTION sales_tax(subtotal real) RETURNS real AS $$
BEGIN
    RETURN subtotal * 0.06;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT round(sales_tax(100)::numeric, 2);
--@ call mysql
SELECT round(sales_tax(100), 2);
--@ object sum_n_product function
CREATE FUNCTION sum_n_product(x int, y int, OUT sum int, OUT prod int) AS $$
BEGIN
    sum := x + y;
    prod := x * y;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM sum_n_product(2, 4);
--@ call mysql
CALL sum_n_product(2, 4, @s, @p);
SELECT @s, @p;
--@ object triple procedure
CREATE PROCEDURE triple(INOUT x int)
LANGUAGE plpgsql
AS $$
BEGIN
    x := x * 3;
END;
$$;
--@ call pg
CALL triple(5);
--@ call mysql
SET @x = 5;
CALL triple(@x);
SELECT @x;
--@ object merge_db function
CREATE FUNCTION merge_db(key INT, data TEXT) RETURNS VOID AS
$$
BEGIN
    LOOP
        -- first try to update the key
        UPDATE db SET b = data WHERE a = key;
        IF found THEN
            RETURN;
        END IF;
        -- not there, so try to insert the key
        -- if someone else inserts the same key concurrently,
        -- we could get a unique-key failure
        BEGIN
            INSERT INTO db(a,b) VALUES (key, data);
            RETURN;
        EXCEPTION WHEN unique_violation THEN
            -- Do nothing, and loop to try the UPDATE again.
        END;
    END LOOP;
END;
$$
LANGUAGE plpgsql;
--@ call pg
SELECT count(*) FROM (SELECT merge_db(1, 'david')) s;
SELECT count(*) FROM (SELECT merge_db(1, 'dennis')) s;
SELECT * FROM db;
--@ call mysql
SELECT count(*) FROM (SELECT merge_db(1, 'david')) s;
SELECT count(*) FROM (SELECT merge_db(1, 'dennis')) s;
SELECT * FROM db;
--@ object instr function
CREATE FUNCTION instr(string varchar, string_to_search_for varchar,
                      beg_index integer)
RETURNS integer AS $$
DECLARE
    pos integer NOT NULL DEFAULT 0;
    temp_str varchar;
    beg integer;
    length integer;
    ss_length integer;
BEGIN
    IF beg_index > 0 THEN
        temp_str := substring(string FROM beg_index);
        pos := position(string_to_search_for IN temp_str);

        IF pos = 0 THEN
            RETURN 0;
        ELSE
            RETURN pos + beg_index - 1;
        END IF;
    ELSIF beg_index < 0 THEN
        ss_length := char_length(string_to_search_for);
        length := char_length(string);
        beg := length + 1 + beg_index;

        WHILE beg > 0 LOOP
            temp_str := substring(string FROM beg FOR ss_length);
            IF string_to_search_for = temp_str THEN
                RETURN beg;
            END IF;

            beg := beg - 1;
        END LOOP;

        RETURN 0;
    ELSE
        RETURN 0;
    END IF;
END;
$$ LANGUAGE plpgsql STRICT IMMUTABLE;
--@ call pg
SELECT instr('banana', 'an', 3), instr('banana', 'an', -1), instr('banana', 'x', 1);
--@ call mysql
SELECT instr('banana', 'an', 3), instr('banana', 'an', -1), instr('banana', 'x', 1);
--@ object somefunc function
CREATE FUNCTION somefunc() RETURNS integer AS $$
<< outerblock >>
DECLARE
    quantity integer := 30;
BEGIN
    RAISE NOTICE 'Quantity here is %', quantity;  -- Prints 30
    quantity := 50;
    --
    -- Create a subblock
    --
    DECLARE
        quantity integer := 80;
    BEGIN
        RAISE NOTICE 'Quantity here is %', quantity;  -- Prints 80
        RAISE NOTICE 'Outer quantity here is %', outerblock.quantity;  -- Prints 50
    END;

    RAISE NOTICE 'Quantity here is %', quantity;  -- Prints 50

    RETURN quantity;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT somefunc();
--@ call mysql
SELECT somefunc();
--@ object tf1 function
CREATE FUNCTION tf1 (accountno integer, debit numeric) RETURNS numeric AS $$
    UPDATE bank
        SET balance = balance - debit
        WHERE accountno = tf1.accountno;
    SELECT balance FROM bank WHERE accountno = tf1.accountno;
$$ LANGUAGE SQL;
--@ call pg
SELECT tf1(17, 100.0);
SELECT * FROM bank ORDER BY accountno;
--@ call mysql
SELECT tf1(17, 100.0);
SELECT * FROM bank ORDER BY accountno;
--@ object getfoo function
CREATE FUNCTION getfoo(int) RETURNS SETOF foo AS $$
    SELECT * FROM foo WHERE fooid = $1;
$$ LANGUAGE SQL;
--@ call pg
SELECT * FROM getfoo(1) AS t1;
--@ call mysql
CALL getfoo(1);
--@ object transaction_test1 procedure
CREATE PROCEDURE transaction_test1()
LANGUAGE plpgsql
AS $$
BEGIN
    FOR i IN 0..9 LOOP
        INSERT INTO test1 (a) VALUES (i);
        IF i % 2 = 0 THEN
            COMMIT;
        ELSE
            ROLLBACK;
        END IF;
    END LOOP;
END;
$$;
--@ call pg
CALL transaction_test1();
SELECT a FROM test1 ORDER BY a;
--@ call mysql
CALL transaction_test1();
SELECT a FROM test1 ORDER BY a;
--@ object emp_stamp trigger
CREATE FUNCTION emp_stamp() RETURNS trigger AS $emp_stamp$
    BEGIN
        -- Check that empname and salary are given
        IF NEW.empname IS NULL THEN
            RAISE EXCEPTION 'empname cannot be null';
        END IF;
        IF NEW.salary IS NULL THEN
            RAISE EXCEPTION '% cannot have null salary', NEW.empname;
        END IF;

        -- Who works for us when they must pay for it?
        IF NEW.salary < 0 THEN
            RAISE EXCEPTION '% cannot have a negative salary', NEW.empname;
        END IF;

        -- Remember who changed the payroll when
        NEW.last_date := current_timestamp;
        NEW.last_user := current_user;
        RETURN NEW;
    END;
$emp_stamp$ LANGUAGE plpgsql;
CREATE TRIGGER emp_stamp BEFORE INSERT OR UPDATE ON emp
    FOR EACH ROW EXECUTE FUNCTION emp_stamp();
--@ call pg
INSERT INTO emp (empname, salary) VALUES ('ann', 10);
SELECT empname, salary, CASE WHEN last_date > current_date - 1 THEN 'stamped' END, last_user FROM emp;
--@ call mysql
INSERT INTO emp (empname, salary) VALUES ('ann', 10);
SELECT empname, salary, CASE WHEN last_date > current_date - 1 THEN 'stamped' END, last_user FROM emp;
--@ object process_emp_audit trigger
CREATE OR REPLACE FUNCTION process_emp_audit() RETURNS TRIGGER AS $emp_audit$
    BEGIN
        IF (TG_OP = 'DELETE') THEN
            INSERT INTO emp_audit SELECT 'D', now(), current_user, OLD.*;
        ELSIF (TG_OP = 'UPDATE') THEN
            INSERT INTO emp_audit SELECT 'U', now(), current_user, NEW.*;
        ELSIF (TG_OP = 'INSERT') THEN
            INSERT INTO emp_audit SELECT 'I', now(), current_user, NEW.*;
        END IF;
        RETURN NULL; -- result is ignored since this is an AFTER trigger
    END;
$emp_audit$ LANGUAGE plpgsql;
CREATE TRIGGER emp_audit
AFTER INSERT OR UPDATE OR DELETE ON emp2
    FOR EACH ROW EXECUTE FUNCTION process_emp_audit();
--@ call pg
INSERT INTO emp2 VALUES ('bob', 7);
SELECT operation, empname, salary FROM emp_audit;
--@ call mysql
INSERT INTO emp2 VALUES ('bob', 7);
SELECT operation, empname, salary FROM emp_audit;
