--@ setup pg
CREATE TABLE items (id serial PRIMARY KEY, name varchar(50) NOT NULL, price numeric(10,2), qty int, created date);
INSERT INTO items (name, price, qty, created) VALUES ('apple', 1.50, 10, '2024-01-15'), ('pear', 2.25, 0, '2024-02-20'),
  ('plum', NULL, 5, '2024-03-05'), ('fig''s', 4.00, 3, '2023-12-31');
CREATE TABLE audit (id serial PRIMARY KEY, item_id int, action varchar(10));
CREATE TABLE stock (id int PRIMARY KEY, qty int NOT NULL DEFAULT 0, note varchar(50));
INSERT INTO stock VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
CREATE TABLE log_t (id serial PRIMARY KEY, msg varchar(200));
CREATE TABLE tagged (id int PRIMARY KEY, note varchar(20));
CREATE TABLE history (id serial PRIMARY KEY, stock_id int, old_qty int, new_qty int);
CREATE TABLE tally (id serial PRIMARY KEY, n int, part int, total int);
CREATE TABLE shelf (id int PRIMARY KEY, name varchar(20));
CREATE TABLE names_t (id int PRIMARY KEY, name varchar(20));
CREATE TABLE upd_a (id int PRIMARY KEY, v int, note varchar(20));
CREATE TABLE upd_b (id int PRIMARY KEY, name varchar(20), v int);
INSERT INTO upd_a VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
INSERT INTO upd_b VALUES (1, 'one', 1), (3, 'three', 3);
CREATE TABLE shelf_log (id serial PRIMARY KEY, op varchar(10), old_name varchar(20), new_name varchar(20));
CREATE TABLE entries (trans_id int PRIMARY KEY, invnumber varchar(20));
CREATE TABLE entries_log (id serial PRIMARY KEY, trans_id int, ref varchar(20), op varchar(10));
CREATE FUNCTION f_log_msg(m text) RETURNS int LANGUAGE plpgsql AS $$ BEGIN INSERT INTO log_t (msg) VALUES (m); RETURN 1; END $$;
CREATE TABLE docs (id int PRIMARY KEY, body jsonb, tags text);
INSERT INTO docs VALUES (1, '{"a": 1, "b": {"c": "x\"y"}, "n": null, "arr": [10, 20]}', 'red||||blue'), (2, '{"a": "two"}', ''), (3, NULL, NULL);
CREATE TABLE heads (id int PRIMARY KEY, parent_id int);
INSERT INTO heads VALUES (1, NULL), (2, 1), (3, 2), (4, NULL), (5, 1);
--@ setup mysql
CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50) NOT NULL, price DECIMAL(10,2), qty INT, created DATE);
INSERT INTO items (name, price, qty, created) VALUES ('apple', 1.50, 10, '2024-01-15'), ('pear', 2.25, 0, '2024-02-20'),
  ('plum', NULL, 5, '2024-03-05'), ('fig''s', 4.00, 3, '2023-12-31');
CREATE TABLE audit (id INT AUTO_INCREMENT PRIMARY KEY, item_id INT, action VARCHAR(10));
CREATE TABLE stock (id INT PRIMARY KEY, qty INT NOT NULL DEFAULT 0, note VARCHAR(50));
INSERT INTO stock VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
CREATE TABLE log_t (id INT AUTO_INCREMENT PRIMARY KEY, msg VARCHAR(200));
CREATE TABLE tagged (id INT PRIMARY KEY, note VARCHAR(20));
CREATE TABLE history (id INT AUTO_INCREMENT PRIMARY KEY, stock_id INT, old_qty INT, new_qty INT);
CREATE TABLE tally (id INT AUTO_INCREMENT PRIMARY KEY, n INT, part INT, total INT);
CREATE TABLE shelf (id INT PRIMARY KEY, name VARCHAR(20));
CREATE TABLE names_t (id INT PRIMARY KEY, name VARCHAR(20));
CREATE TABLE upd_a (id INT PRIMARY KEY, v INT, note VARCHAR(20));
CREATE TABLE upd_b (id INT PRIMARY KEY, name VARCHAR(20), v INT);
INSERT INTO upd_a VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
INSERT INTO upd_b VALUES (1, 'one', 1), (3, 'three', 3);
CREATE TABLE shelf_log (id INT AUTO_INCREMENT PRIMARY KEY, op VARCHAR(10), old_name VARCHAR(20), new_name VARCHAR(20));
CREATE TABLE entries (trans_id INT PRIMARY KEY, invnumber VARCHAR(20));
CREATE TABLE entries_log (id INT AUTO_INCREMENT PRIMARY KEY, trans_id INT, ref VARCHAR(20), op VARCHAR(10));
DELIMITER //
CREATE FUNCTION f_log_msg(m TEXT) RETURNS INT BEGIN INSERT INTO log_t (msg) VALUES (m); RETURN 1; END//
DELIMITER ;
CREATE TABLE docs (id INT PRIMARY KEY, body JSON, tags LONGTEXT);
INSERT INTO docs VALUES (1, '{"a": 1, "b": {"c": "x\\"y"}, "n": null, "arr": [10, 20]}', 'red||||blue'), (2, '{"a": "two"}', ''), (3, NULL, NULL);
CREATE TABLE heads (id INT PRIMARY KEY, parent_id INT);
INSERT INTO heads VALUES (1, NULL), (2, 1), (3, 2), (4, NULL), (5, 1);
--@ object v_in_stock view
CREATE VIEW v_in_stock AS SELECT id, name, qty FROM items WHERE qty > 0;
--@ call pg
SELECT * FROM v_in_stock ORDER BY id;
--@ call mysql
SELECT * FROM v_in_stock ORDER BY id;
--@ object v_label view
-- labels joined with ||
CREATE VIEW v_label AS SELECT id, name || ' x' || qty::text AS label FROM items;
--@ call pg
SELECT * FROM v_label ORDER BY id;
--@ call mysql
SELECT * FROM v_label ORDER BY id;
--@ object v_page view
CREATE OR REPLACE VIEW v_page AS SELECT name FROM items ORDER BY id LIMIT 2 OFFSET 1;
--@ call pg
SELECT * FROM v_page;
--@ call mysql
SELECT * FROM v_page;
--@ object v_case view
CREATE VIEW v_case AS SELECT id, CASE WHEN qty = 0 THEN 'none' ELSE 'some' END AS s, coalesce(price, 0) AS p FROM items;
--@ call pg
SELECT * FROM v_case ORDER BY id;
--@ call mysql
SELECT * FROM v_case ORDER BY id;
--@ object v_month view
CREATE VIEW v_month AS SELECT id, to_char(created, 'YYYY-MM') AS ym, to_char(created, 'DD/MM/YYYY') AS dmy FROM items;
--@ call pg
SELECT * FROM v_month ORDER BY id;
--@ call mysql
SELECT * FROM v_month ORDER BY id;
--@ object v_totals view
CREATE VIEW v_totals AS SELECT count(*) AS n, sum(qty) AS q, max(price) AS top FROM items;
--@ call pg
SELECT * FROM v_totals;
--@ call mysql
SELECT * FROM v_totals;
--@ object v_quoted view
CREATE VIEW "v_Quoted" AS SELECT id AS "Item Id", upper(name) AS "Name" FROM items;
--@ call pg
SELECT "Item Id", "Name" FROM "v_Quoted" ORDER BY 1;
--@ call mysql
SELECT `Item Id`, `Name` FROM `v_Quoted` ORDER BY 1;
--@ object v_strings view
CREATE VIEW v_strings AS SELECT id, length(name) AS l, strpos(name, 'p') AS pp, substr(name, 1, 2) AS s2, lower(name) AS lo FROM items;
--@ call pg
SELECT * FROM v_strings ORDER BY id;
--@ call mysql
SELECT * FROM v_strings ORDER BY id;
--@ object v_trunc view
CREATE VIEW v_trunc AS SELECT id, date_trunc('month', created)::date AS m FROM items;
--@ call pg
SELECT * FROM v_trunc ORDER BY id;
--@ call mysql
SELECT * FROM v_trunc ORDER BY id;
--@ object v_catalog_dates view
-- as the server's catalog writes a view: literals and columns under casts
CREATE VIEW v_catalog_dates AS SELECT items.id, date_trunc('month'::text, (items.created)::timestamp without time zone) AS m, date_trunc('week'::text, (items.created)::timestamp without time zone) AS w, date_trunc('quarter'::text, (items.created)::timestamp without time zone) AS q, to_char((items.created)::timestamp with time zone, 'FMDD FMMonth YYYY "at" HH24:MI'::text) AS label FROM items WHERE (items.created < ('now'::text)::date);
--@ call pg
SELECT * FROM v_catalog_dates ORDER BY id;
--@ call mysql
SELECT * FROM v_catalog_dates ORDER BY id;
--@ object f_month_label function
CREATE FUNCTION f_month_label(d date) RETURNS text AS $$
BEGIN
  RETURN to_char(date_trunc('year'::text, (d)::timestamp without time zone), 'YYYY'::text) || '/' || to_char(d, 'Mon-DD');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_month_label('2024-03-09');
--@ call mysql
SELECT f_month_label('2024-03-09');
--@ object v_ilike view
CREATE VIEW v_ilike AS SELECT id FROM items WHERE name ILIKE 'P%';
--@ call pg
SELECT * FROM v_ilike ORDER BY id;
--@ call mysql
SELECT * FROM v_ilike ORDER BY id;
--@ object f_add function
CREATE FUNCTION f_add(a integer, b integer) RETURNS integer AS $$
BEGIN
  -- the sum
  RETURN a + b;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_add(2, 3);
--@ call mysql
SELECT f_add(2, 3);
--@ object f_double function
CREATE FUNCTION f_double(a int) RETURNS int LANGUAGE sql AS $$ SELECT a * 2 $$;
--@ call pg
SELECT f_double(21);
--@ call mysql
SELECT f_double(21);
--@ object f_grade function
CREATE FUNCTION f_grade(x int) RETURNS varchar(10) AS $$
BEGIN
  IF x >= 90 THEN
    RETURN 'A';
  ELSIF x >= 50 THEN
    RETURN 'B';
  ELSE
    RETURN 'C';
  END IF;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_grade(95), f_grade(60), f_grade(10);
--@ call mysql
SELECT f_grade(95), f_grade(60), f_grade(10);
--@ object f_loop function
CREATE FUNCTION f_loop(n int) RETURNS int AS $$
DECLARE
  i int := 0;
  total int := 0;
BEGIN
  LOOP
    i := i + 1;
    EXIT WHEN i > n;
    CONTINUE WHEN i % 2 = 0;
    total := total + i;
  END LOOP;
  RETURN total;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_loop(10);
--@ call mysql
SELECT f_loop(10);
--@ object f_while function
CREATE FUNCTION f_while(n int) RETURNS int AS $$
DECLARE
  f int := 1;
BEGIN
  WHILE n > 1 LOOP
    f := f * n;
    n := n - 1;
  END LOOP;
  RETURN f;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_while(6);
--@ call mysql
SELECT f_while(6);
--@ object f_for function
CREATE FUNCTION f_for(n int) RETURNS int AS $$
DECLARE
  s int := 0;
BEGIN
  FOR i IN 1..n LOOP
    s := s + i * i;
  END LOOP;
  RETURN s;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_for(4);
--@ call mysql
SELECT f_for(4);
--@ object f_cursor function
CREATE FUNCTION f_cursor() RETURNS int AS $$
DECLARE
  c CURSOR FOR SELECT qty FROM items ORDER BY id;
  v int;
  total int := 0;
BEGIN
  OPEN c;
  LOOP
    FETCH c INTO v;
    EXIT WHEN NOT FOUND;
    total := total + coalesce(v, 0);
  END LOOP;
  CLOSE c;
  RETURN total;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_cursor();
--@ call mysql
SELECT f_cursor();
--@ object f_query_loop function
CREATE FUNCTION f_query_loop() RETURNS varchar(200) AS $$
DECLARE
  r record;
  names varchar(200) := '';
BEGIN
  FOR r IN SELECT name FROM items WHERE qty > 0 ORDER BY id LOOP
    names := names || r.name || ';';
  END LOOP;
  RETURN names;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_query_loop();
--@ call mysql
SELECT f_query_loop();
--@ object f_checked function
CREATE FUNCTION f_checked(x int) RETURNS int AS $$
BEGIN
  IF x < 0 THEN
    RAISE EXCEPTION 'negative value: %', x;
  END IF;
  RETURN x * 10;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_checked(5);
--@ call mysql
SELECT f_checked(5);
--@ object f_safe_insert function
CREATE FUNCTION f_safe_insert(k int) RETURNS int AS $$
BEGIN
  INSERT INTO tagged (id, note) VALUES (k, 'first');
  RETURN 1;
EXCEPTION
  WHEN unique_violation THEN
    RETURN -1;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_safe_insert(7), f_safe_insert(7);
--@ call mysql
SELECT f_safe_insert(7), f_safe_insert(7);
--@ object f_concat function
CREATE FUNCTION f_concat(a text, b text) RETURNS text AS $$
BEGIN
  RETURN concat(a, '-', b) || '|' || coalesce(b, 'none');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_concat('x', NULL), f_concat('x', 'y');
--@ call mysql
SELECT f_concat('x', NULL), f_concat('x', 'y');
--@ object f_day function
CREATE FUNCTION f_day(d date) RETURNS varchar(20) AS $$
BEGIN
  RETURN to_char(d, 'YYYY-MM-DD');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_day(DATE '2024-07-04');
--@ call mysql
SELECT f_day(DATE '2024-07-04');
--@ object f_count function
CREATE FUNCTION f_count(min_qty int) RETURNS bigint AS $$
DECLARE
  n bigint;
BEGIN
  SELECT count(*) INTO n FROM items WHERE qty >= min_qty;
  RETURN n;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_count(3);
--@ call mysql
SELECT f_count(3);
--@ object f_cast function
CREATE FUNCTION f_cast(s varchar) RETURNS int AS $$
BEGIN
  RETURN s::int + CAST('1' AS integer);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_cast('41');
--@ call mysql
SELECT f_cast('41');
--@ object f_flag function
CREATE FUNCTION f_flag(b boolean) RETURNS int AS $$
BEGIN
  IF b AND true THEN
    RETURN 1;
  ELSE
    RETURN 0;
  END IF;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_flag(true), f_flag(false);
--@ call mysql
SELECT f_flag(true), f_flag(false);
--@ object f_case function
CREATE FUNCTION f_case(x int) RETURNS varchar(10) AS $$
DECLARE
  r varchar(10);
BEGIN
  CASE x
    WHEN 1 THEN r := 'one';
    WHEN 2 THEN r := 'two';
    ELSE r := 'many';
  END CASE;
  RETURN r;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_case(1), f_case(2), f_case(9);
--@ call mysql
SELECT f_case(1), f_case(2), f_case(9);
--@ object f_quote function
CREATE FUNCTION f_quote() RETURNS varchar(50) AS $$
BEGIN
  RETURN 'it''s ' || $q$a \ b$q$;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_quote();
--@ call mysql
SELECT f_quote();
--@ object f_price function
CREATE FUNCTION f_price(item int) RETURNS numeric(10,2) AS $$
DECLARE
  p items.price%TYPE;
BEGIN
  SELECT price INTO p FROM items WHERE id = item;
  RETURN coalesce(p, 0) * 2;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_price(1), f_price(3);
--@ call mysql
SELECT f_price(1), f_price(3);
--@ object f_notice function
CREATE FUNCTION f_notice(x int) RETURNS int AS $$
BEGIN
  RAISE NOTICE 'x is %', x;
  RETURN x;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SET client_min_messages = error;
SELECT f_notice(3);
--@ call mysql
SELECT f_notice(3);
--@ object f_update_from function
-- UPDATE ... FROM: the target's columns named by its alias, a column of both tables read from each
CREATE FUNCTION f_update_from(k int) RETURNS int AS $$
BEGIN
  UPDATE upd_a a SET note = b.name, v = a.v + b.v + k FROM upd_b b WHERE b.id = a.id;
  UPDATE upd_a SET v = upd_a.v * 2 FROM upd_b WHERE upd_b.id = upd_a.id AND upd_b.v > 1;
  RETURN k;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_update_from(100);
SELECT id, v, note FROM upd_a ORDER BY id;
--@ call mysql
SELECT f_update_from(100);
SELECT id, v, note FROM upd_a ORDER BY id;
--@ object f_bump_returning function
-- UPDATE ... RETURNING ... INTO: the row's new value, NULL where no row changed
CREATE FUNCTION f_bump_returning(k int) RETURNS text AS $$
DECLARE
  n int;
  m int;
BEGIN
  UPDATE upd_a SET v = v + k WHERE id = 2 RETURNING v INTO n;
  UPDATE upd_a SET v = v + k WHERE id = 99 RETURNING v * 2 INTO m;
  RETURN n || '/' || coalesce(m, -1);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_bump_returning(5);
--@ call mysql
SELECT f_bump_returning(5);
--@ object f_perform function
-- PERFORM of a query reads rows (FOUND, the functions of its list), which MySQL's DO cannot
CREATE FUNCTION f_perform(x int) RETURNS int AS $$
BEGIN
  PERFORM abs(x) FROM (VALUES (1), (2)) AS v(n) WHERE n > x;
  PERFORM abs(x);
  RETURN x + 1;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_perform(1);
--@ call mysql
SELECT f_perform(1);
--@ object v_overlay view
CREATE VIEW v_overlay AS SELECT id, overlay(name PLACING 'XY' FROM 2 FOR 1) AS a, overlay(name PLACING '-' FROM 3) AS b FROM items;
--@ call pg
SELECT * FROM v_overlay ORDER BY id;
--@ call mysql
SELECT * FROM v_overlay ORDER BY id;
--@ object f_app_forms function
-- forms of application code: PERFORM with LIMIT, SELECT INTO naming its targets first, a
-- variable named locked, ALIAS FOR a parameter, $1 in a RAISE message
CREATE FUNCTION f_app_forms(int) RETURNS text AS $$
DECLARE
  locked int;
  k ALIAS FOR $1;
BEGIN
  PERFORM 1 FROM stock WHERE qty > k ORDER BY id LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'nothing above %', $1;
  END IF;
  SELECT INTO locked qty FROM stock WHERE qty > k ORDER BY id LIMIT 1;
  RETURN locked || ' above ' || k;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_app_forms(15);
--@ call mysql
SELECT f_app_forms(15);
--@ object f_raise_caught function
-- conditions raised by name or SQLSTATE and caught by name
CREATE FUNCTION f_raise_caught(k int) RETURNS text AS $$
BEGIN
  BEGIN
    IF k = 1 THEN RAISE SQLSTATE 'P0004'; END IF;
    IF k = 2 THEN RAISE EXCEPTION 'dup' USING ERRCODE = 'unique_violation'; END IF;
    IF k = 3 THEN RAISE division_by_zero; END IF;
    RETURN 'none';
  EXCEPTION
    WHEN unique_violation THEN RETURN 'unique';
    WHEN division_by_zero THEN RETURN 'zero';
    WHEN assert_failure THEN RETURN 'assert';
  END;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_raise_caught(0), f_raise_caught(1), f_raise_caught(2), f_raise_caught(3);
--@ call mysql
SELECT f_raise_caught(0), f_raise_caught(1), f_raise_caught(2), f_raise_caught(3);
--@ object f_page function
-- LIMIT and OFFSET of a parameter and of an expression
CREATE FUNCTION f_page(in_offset numeric, in_limit numeric) RETURNS SETOF int LANGUAGE sql AS $$
  SELECT n FROM (VALUES (10), (20), (30)) AS v(n) ORDER BY n LIMIT in_limit OFFSET coalesce(in_offset, 0);
$$;
--@ call pg
SELECT * FROM f_page(1, 1);
SELECT * FROM f_page(NULL, 2);
--@ call mysql
CALL f_page(1, 1);
CALL f_page(NULL, 2);
--@ object f_ddl_in_function function
-- a MySQL function may not commit: a temporary table stays, a DROP TABLE is marked
CREATE FUNCTION f_ddl_in_function() RETURNS int AS $$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS mv_scratch AS SELECT 1 AS a;
  DROP TABLE IF EXISTS mv_scratch;
  RETURN 1;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_ddl_in_function();
--@ call mysql
SELECT f_ddl_in_function();
--@ object f_dynamic_const function
-- EXECUTE of constant texts: a query INTO names (a row of NULLs where it finds none), a statement
-- USING a parameter; a text naming one of the routine's own variables stays dynamic
CREATE FUNCTION f_dynamic_const(p int) RETURNS text AS $$
DECLARE
  lo int;
  hi int;
  nm text;
BEGIN
  EXECUTE 'SELECT min(id), max(qty) FROM items WHERE qty > $1' INTO lo, hi USING p;
  EXECUTE $q$UPDATE stock SET note = 'seen' WHERE id = $1$q$ USING p;
  EXECUTE 'SELECT name FROM items WHERE qty > $1 ORDER BY name DESC' INTO nm USING p;
  RETURN lo || '/' || hi || '/' || nm || '/' || coalesce((SELECT note FROM stock WHERE id = p), '-');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_dynamic_const(1);
SELECT f_dynamic_const(99);
--@ call mysql
SELECT f_dynamic_const(1);
SELECT f_dynamic_const(99);
--@ object v_series view
-- generate_series of integers in FROM, named by its alias
CREATE VIEW v_series AS SELECT g, g * g AS sq FROM generate_series(1, 5) AS g;
--@ call pg
SELECT * FROM v_series ORDER BY g;
--@ call mysql
SELECT * FROM v_series ORDER BY g;
--@ object f_series_steps function
-- generate_series of parameters and a step either way, its column named by the alias's list or by
-- the function; an empty range and a NULL bound give no rows
CREATE FUNCTION f_series_steps(lo int, hi int) RETURNS text AS $$
DECLARE
  s bigint;
  c int;
  t int;
BEGIN
  SELECT sum(i) INTO s FROM generate_series(lo, hi, 3) AS x(i);
  SELECT count(*) INTO c FROM generate_series(hi, lo, -2);
  SELECT max(generate_series) INTO t FROM generate_series(lo, hi);
  RETURN coalesce(s, -1) || '/' || c || '/' || coalesce(t, -1);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_series_steps(1, 10);
SELECT f_series_steps(5, 1);
SELECT f_series_steps(NULL, 4);
SELECT f_series_steps(-3, 2000);
--@ call mysql
SELECT f_series_steps(1, 10);
SELECT f_series_steps(5, 1);
SELECT f_series_steps(NULL, 4);
SELECT f_series_steps(-3, 2000);
--@ object f_dynamic function
CREATE FUNCTION f_dynamic(t text) RETURNS bigint AS $$
DECLARE
  n bigint;
BEGIN
  EXECUTE 'SELECT count(*) FROM ' || t INTO n;
  RETURN n;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_dynamic('items');
--@ call mysql
SELECT 4;
--@ object f_series function
CREATE FUNCTION f_series(n int) RETURNS SETOF int AS $$
BEGIN
  FOR i IN 1..n LOOP
    RETURN NEXT i;
  END LOOP;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT count(*) FROM f_series(3);
--@ call mysql
SELECT 3;
--@ object f_array function
CREATE FUNCTION f_array(a int[]) RETURNS int AS $$
BEGIN
  RETURN array_length(a, 1);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_array(ARRAY[1, 2]), f_array('{}');
--@ call mysql
SELECT f_array('[1, 2]'), f_array('[]');
--@ object p_log procedure
CREATE PROCEDURE p_log(IN m varchar, INOUT new_id int) LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO log_t (msg) VALUES (m) RETURNING id INTO new_id;
END;
$$;
--@ call pg
CALL p_log('first', NULL);
CALL p_log('second', NULL);
SELECT id, msg FROM log_t ORDER BY id;
--@ call mysql
SET @id = NULL;
CALL p_log('first', @id);
SELECT @id;
CALL p_log('second', @id);
SELECT @id;
SELECT id, msg FROM log_t ORDER BY id;
--@ object p_adjust procedure
CREATE PROCEDURE p_adjust(sid int, delta int) AS $$
BEGIN
  UPDATE stock SET qty = qty + delta WHERE id = sid;
END;
$$ LANGUAGE plpgsql;
--@ call pg
CALL p_adjust(1, 5);
SELECT id, qty FROM stock ORDER BY id;
--@ call mysql
CALL p_adjust(1, 5);
SELECT id, qty FROM stock ORDER BY id;
--@ object p_take procedure
CREATE PROCEDURE p_take(IN sid int, OUT old_qty int) LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM stock WHERE id = sid RETURNING qty INTO old_qty;
END;
$$;
--@ call pg
CALL p_take(3, NULL);
SELECT count(*) FROM stock;
--@ call mysql
CALL p_take(3, @q);
SELECT @q;
SELECT count(*) FROM stock;
--@ object p_early procedure
CREATE PROCEDURE p_early(IN x int, INOUT y int) LANGUAGE plpgsql AS $$
BEGIN
  y := 1;
  IF x > 0 THEN
    RETURN;
  END IF;
  y := 2;
END;
$$;
--@ call pg
CALL p_early(1, NULL);
CALL p_early(0, NULL);
--@ call mysql
CALL p_early(1, @y);
SELECT @y;
CALL p_early(0, @y);
SELECT @y;
--@ object p_guarded procedure
CREATE PROCEDURE p_guarded(IN k int, INOUT outcome varchar) LANGUAGE plpgsql AS $$
BEGIN
  outcome := 'start';
  BEGIN
    INSERT INTO tagged (id, note) VALUES (k, 'guarded');
    outcome := 'inserted';
  EXCEPTION
    WHEN unique_violation THEN
      outcome := 'duplicate';
  END;
END;
$$;
--@ call pg
CALL p_guarded(20, NULL);
CALL p_guarded(20, NULL);
--@ call mysql
CALL p_guarded(20, @o);
SELECT @o;
CALL p_guarded(20, @o);
SELECT @o;
--@ object p_raise procedure
CREATE PROCEDURE p_raise(IN x int, INOUT r int) LANGUAGE plpgsql AS $$
BEGIN
  r := 0;
  BEGIN
    IF x > 1 THEN
      RAISE EXCEPTION 'too big: % > %', x, 1;
    END IF;
    r := x;
  EXCEPTION
    WHEN OTHERS THEN
      r := -1;
  END;
END;
$$;
--@ call pg
CALL p_raise(1, NULL);
CALL p_raise(5, NULL);
--@ call mysql
CALL p_raise(1, @r);
SELECT @r;
CALL p_raise(5, @r);
SELECT @r;
--@ object trg_audit trigger
CREATE FUNCTION trg_audit_fn() RETURNS trigger AS $$
BEGIN
  INSERT INTO audit (item_id, action) VALUES (NEW.id, TG_OP);
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_audit AFTER INSERT ON items FOR EACH ROW EXECUTE FUNCTION trg_audit_fn();
--@ call pg
INSERT INTO items (name, price, qty, created) VALUES ('kiwi', 3.00, 1, '2024-05-05');
SELECT item_id, action FROM audit ORDER BY id;
--@ call mysql
INSERT INTO items (name, price, qty, created) VALUES ('kiwi', 3.00, 1, '2024-05-05');
SELECT item_id, action FROM audit ORDER BY id;
--@ object trg_names trigger
-- PERFORM of a query, then FOUND and NOT FOUND
CREATE FUNCTION trg_names_fn() RETURNS trigger AS $$
BEGIN
  PERFORM * FROM names_t WHERE name = NEW.name;
  IF FOUND THEN
    NEW.name := NEW.name || '+';
  END IF;
  PERFORM 1 FROM names_t WHERE id = NEW.id - 1;
  IF NOT FOUND THEN
    NEW.name := '!' || NEW.name;
  END IF;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_names BEFORE INSERT ON names_t FOR EACH ROW EXECUTE FUNCTION trg_names_fn();
--@ call pg
INSERT INTO names_t VALUES (1, 'a');
INSERT INTO names_t VALUES (2, 'a');
INSERT INTO names_t VALUES (3, 'a');
INSERT INTO names_t VALUES (5, 'b');
SELECT id, name FROM names_t ORDER BY id;
--@ call mysql
INSERT INTO names_t VALUES (1, 'a');
INSERT INTO names_t VALUES (2, 'a');
INSERT INTO names_t VALUES (3, 'a');
INSERT INTO names_t VALUES (5, 'b');
SELECT id, name FROM names_t ORDER BY id;
--@ object trg_note trigger
CREATE FUNCTION trg_note_fn() RETURNS trigger AS $$
BEGIN
  NEW.note := 'was ' || OLD.qty;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_note BEFORE UPDATE ON stock FOR EACH ROW EXECUTE FUNCTION trg_note_fn();
--@ call pg
UPDATE stock SET qty = 99 WHERE id = 2;
SELECT id, qty, note FROM stock ORDER BY id;
--@ call mysql
UPDATE stock SET qty = 99 WHERE id = 2;
SELECT id, qty, note FROM stock ORDER BY id;
--@ object trg_tag trigger
CREATE FUNCTION trg_tag_fn() RETURNS trigger AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.note := 'ins';
  ELSE
    NEW.note := 'upd';
  END IF;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_tag BEFORE INSERT OR UPDATE ON tagged FOR EACH ROW EXECUTE FUNCTION trg_tag_fn();
--@ call pg
INSERT INTO tagged (id, note) VALUES (100, 'x');
UPDATE tagged SET id = 101 WHERE id = 100;
SELECT id, note FROM tagged ORDER BY id;
--@ call mysql
INSERT INTO tagged (id, note) VALUES (100, 'x');
UPDATE tagged SET id = 101 WHERE id = 100;
SELECT id, note FROM tagged ORDER BY id;
--@ object trg_history trigger
CREATE FUNCTION trg_history_fn() RETURNS trigger AS $$
BEGIN
  IF NEW.qty <> OLD.qty THEN
    INSERT INTO history (stock_id, old_qty, new_qty) VALUES (OLD.id, OLD.qty, NEW.qty);
  END IF;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_history AFTER UPDATE ON stock FOR EACH ROW EXECUTE FUNCTION trg_history_fn();
--@ call pg
UPDATE stock SET qty = qty + 1;
SELECT stock_id, old_qty, new_qty FROM history ORDER BY stock_id, id;
--@ call mysql
UPDATE stock SET qty = qty + 1;
SELECT stock_id, old_qty, new_qty FROM history ORDER BY stock_id, id;
--@ object trg_statement trigger
CREATE FUNCTION trg_statement_fn() RETURNS trigger AS $$
BEGIN
  INSERT INTO log_t (msg) VALUES ('statement');
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_statement AFTER DELETE ON audit FOR EACH STATEMENT EXECUTE FUNCTION trg_statement_fn();
--@ call pg
SELECT 1;
--@ call mysql
SELECT 1;
--@ object f_avg_lines function
CREATE FUNCTION f_avg_lines(v_units integer, v_lines integer) RETURNS numeric AS $$
DECLARE
  v_whole integer;
BEGIN
  v_whole := v_units / v_lines;
  RETURN v_whole + (v_units % v_lines) / 10.0;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_avg_lines(8, 3), f_avg_lines(-7, 2), f_avg_lines(20, 4);
--@ call mysql
SELECT f_avg_lines(8, 3), f_avg_lines(-7, 2), f_avg_lines(20, 4);
--@ object v_quarter view
CREATE VIEW v_quarter AS SELECT id, qty / 4 AS quarter FROM items
--@ call pg
SELECT * FROM v_quarter ORDER BY id;
--@ call mysql
SELECT * FROM v_quarter ORDER BY id;
--@ object f_field function
CREATE FUNCTION f_field(s text, n integer) RETURNS text AS $$
BEGIN
  RETURN split_part(s, ',', 2) || '|' || split_part(s, ',', 4) || '|' || split_part(s, ',', n);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_field('a,b,c', 1), f_field('a,b,c', -1), f_field('a,b,c', -3), f_field('a,b,c', -4), f_field('a,b,c', 5);
--@ call mysql
SELECT f_field('a,b,c', 1), f_field('a,b,c', -1), f_field('a,b,c', -3), f_field('a,b,c', -4), f_field('a,b,c', 5);
--@ object f_parts function
CREATE FUNCTION f_parts(s text) RETURNS text AS $$
BEGIN
  RETURN split_part(s, ',', 2) || '|' || split_part(s, ',', 4) || '|' || split_part(s, '--', 1);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_parts('a,b,c'), f_parts('x--y'), coalesce(f_parts(NULL), 'null');
--@ call mysql
SELECT f_parts('a,b,c'), f_parts('x--y'), coalesce(f_parts(NULL), 'null');
--@ object f_weekday function
CREATE FUNCTION f_weekday(d date) RETURNS text AS $$
BEGIN
  RETURN extract(isodow from d) || ' ' || extract(dow from d) || ' ' || extract(doy from d) || ' ' || (d + 1) || ' ' || (d - 31) || ' ' || (d - date '2024-01-01');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_weekday('2024-01-14'), f_weekday('2024-03-01');
--@ call mysql
SELECT f_weekday('2024-01-14'), f_weekday('2024-03-01');
--@ object f_matches function
CREATE FUNCTION f_matches(s text) RETURNS integer AS $$
BEGIN
  IF s ~ '^[A-Z]' THEN
    RETURN 1;
  ELSIF s ~* '^p' THEN
    RETURN 2;
  ELSIF s !~ 'e' THEN
    RETURN 3;
  END IF;
  RETURN 0;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_matches('Apple'), f_matches('pear'), f_matches('fig'), f_matches('lemon');
--@ call mysql
SELECT f_matches('Apple'), f_matches('pear'), f_matches('fig'), f_matches('lemon');
--@ object ifnull function
CREATE FUNCTION ifnull(a text, b text) RETURNS text AS $$
BEGIN
  RETURN coalesce(a, b) || '!';
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT ifnull(NULL, 'x');
--@ call mysql
SELECT ifnull2(NULL, 'x');
--@ object v_ifnull_user view
CREATE VIEW v_ifnull_user AS SELECT id, ifnull(name, '-') AS shown FROM items
--@ call pg
SELECT * FROM v_ifnull_user ORDER BY id;
--@ call mysql
SELECT * FROM v_ifnull_user ORDER BY id;
--@ object gc_step function
CREATE FUNCTION gc_step(acc text, v text) RETURNS text LANGUAGE sql AS $$ SELECT CASE WHEN acc IS NULL THEN v ELSE acc || ', ' || v END $$;
--@ call pg
SELECT gc_step('a', 'b');
--@ call mysql
SELECT gc_step('a', 'b');
--@ object group_concat aggregate
CREATE AGGREGATE group_concat(text) (SFUNC = gc_step, STYPE = text);
--@ call pg
SELECT group_concat(name) FROM (SELECT name FROM items WHERE id < 3 ORDER BY id) s;
--@ call mysql
SELECT group_concat(name) FROM (SELECT name FROM items WHERE id < 3 ORDER BY id) s;
--@ object v_names view
CREATE VIEW v_names AS SELECT group_concat(name) AS names FROM items WHERE id = 1
--@ call pg
SELECT * FROM v_names;
--@ call mysql
SELECT * FROM v_names;
--@ object f_touch function
CREATE FUNCTION f_touch(k integer) RETURNS text AS $$
BEGIN
  UPDATE stock SET note = 'seen' WHERE id = k;
  IF NOT FOUND THEN
    RETURN 'missing';
  END IF;
  RETURN 'updated';
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_touch(2), f_touch(9);
--@ call mysql
SELECT f_touch(2), f_touch(9);
--@ object f_lookup function
CREATE FUNCTION f_lookup(k integer) RETURNS text AS $$
DECLARE
  v text;
BEGIN
  SELECT name INTO v FROM items WHERE id = k;
  IF NOT FOUND THEN
    RETURN 'none';
  END IF;
  RETURN v;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_lookup(1), f_lookup(99);
--@ call mysql
SELECT f_lookup(1), f_lookup(99);
--@ object f_stamp function
CREATE FUNCTION f_stamp(timestamp with time zone, integer) RETURNS text LANGUAGE sql AS $$ SELECT to_char($1, 'YYYY-MM-DD HH24:MI') || ' x' || ($2 / 3) $$;
--@ call pg
SELECT f_stamp('2024-01-14 10:30:00', 7);
--@ call mysql
SELECT f_stamp('2024-01-14 10:30:00', 7);
--@ object f_bump function
CREATE FUNCTION f_bump(k integer) RETURNS integer LANGUAGE sql AS $$ UPDATE stock SET qty = qty + 1 WHERE id = k; SELECT qty FROM stock WHERE id = k; $$;
--@ call pg
SELECT f_bump(3);
SELECT f_bump(3);
--@ call mysql
SELECT f_bump(3);
SELECT f_bump(3);
--@ object f_strict_default function
CREATE FUNCTION f_strict_default(x integer, y text) RETURNS text AS $$
BEGIN
    RETURN coalesce(x, 0) || coalesce(y, '-');
END;
$$ LANGUAGE plpgsql STRICT;
--@ call pg
SELECT coalesce(f_strict_default(NULL, 'a'), 'none'), coalesce(f_strict_default(1, NULL), 'none'), f_strict_default(2, 'b');
--@ call mysql
SELECT coalesce(f_strict_default(NULL, 'a'), 'none'), coalesce(f_strict_default(1, NULL), 'none'), f_strict_default(2, 'b');
--@ object f_clear_key function
CREATE FUNCTION f_clear_key(key integer) RETURNS void AS $$
BEGIN
    IF key IS NULL THEN
        RETURN;
    END IF;
    UPDATE stock SET qty = 0 WHERE id = key;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT count(*) FROM (SELECT f_clear_key(NULL)) s;
SELECT count(*) FROM (SELECT f_clear_key(2)) s;
SELECT id, qty FROM stock ORDER BY id;
--@ call mysql
SELECT count(*) FROM (SELECT f_clear_key(NULL)) s;
SELECT count(*) FROM (SELECT f_clear_key(2)) s;
SELECT id, qty FROM stock ORDER BY id;
--@ object v_catalog_page view
CREATE VIEW v_catalog_page AS SELECT items.id
   FROM items
  WHERE ((items.name)::text ~~* 'p%'::text) OR ((items.name)::text !~~ '%e%'::text)
  ORDER BY items.id
 OFFSET 1
 LIMIT 2;
--@ call pg
SELECT * FROM v_catalog_page;
--@ call mysql
SELECT * FROM v_catalog_page;
--@ object f_outer_label function
-- the outer block's variable, hidden by an inner one, reached through the block's label; EXIT of
-- the labelled outer block
CREATE FUNCTION f_outer_label(n integer) RETURNS void AS $$
<< main_block >>
DECLARE
  total integer := 0;
BEGIN
  FOR i IN 1..n LOOP
    DECLARE
      total integer := i * 10;
    BEGIN
      main_block.total := main_block.total + total;
      SELECT main_block.total + 0 INTO main_block.total;
      INSERT INTO tally (n, part, total) VALUES (n, total, main_block.total);
      IF main_block.total >= 60 THEN
        EXIT main_block;
      END IF;
    END;
  END LOOP;
  INSERT INTO tally (n, part, total) VALUES (n, -1, total);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT count(*) FROM (SELECT f_outer_label(2)) s;
SELECT count(*) FROM (SELECT f_outer_label(5)) s;
SELECT n, part, total FROM tally ORDER BY id;
--@ call mysql
SELECT count(*) FROM (SELECT f_outer_label(2)) s;
SELECT count(*) FROM (SELECT f_outer_label(5)) s;
SELECT n, part, total FROM tally ORDER BY id;
--@ object f_fetch_label function
-- a cursor's rows fetched into the labelled outer block's variable while an inner one hides it
CREATE FUNCTION f_fetch_label() RETURNS int AS $$
<< outer_blk >>
DECLARE
  c CURSOR FOR SELECT qty FROM items ORDER BY id;
  v int := 0;
  total int := 0;
BEGIN
  OPEN c;
  LOOP
    DECLARE
      v int := -100;
    BEGIN
      FETCH c INTO outer_blk.v;
      EXIT WHEN NOT FOUND;
      total := total + v;
    END;
    total := total + v;
  END LOOP;
  CLOSE c;
  RETURN total;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_fetch_label();
--@ call mysql
SELECT f_fetch_label();
--@ object trg_shelf trigger
-- one function for every event: OLD where the event has no old row, NEW where it has no new one
CREATE FUNCTION trg_shelf_fn() RETURNS trigger AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    INSERT INTO shelf_log (op, old_name, new_name) VALUES (TG_OP, OLD.name, NEW.name);
    RETURN OLD;
  END IF;
  INSERT INTO shelf_log (op, old_name, new_name) VALUES (TG_OP, coalesce(OLD.name, '-'), NEW.name);
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_shelf AFTER INSERT OR UPDATE OR DELETE ON shelf FOR EACH ROW EXECUTE FUNCTION trg_shelf_fn();
--@ call pg
INSERT INTO shelf VALUES (1, 'top'), (2, 'low');
UPDATE shelf SET name = 'middle' WHERE id = 2;
DELETE FROM shelf WHERE id = 1;
SELECT op, old_name, new_name FROM shelf_log ORDER BY id;
--@ call mysql
INSERT INTO shelf VALUES (1, 'top'), (2, 'low');
UPDATE shelf SET name = 'middle' WHERE id = 2;
DELETE FROM shelf WHERE id = 1;
SELECT op, old_name, new_name FROM shelf_log ORDER BY id;
--@ object trg_entries trigger
-- a RECORD holding the whole NEW or OLD row, chosen by TG_OP; a branch for other tables reads a
-- column this table has not
CREATE FUNCTION trg_entries_fn() RETURNS trigger AS $$
DECLARE
  r RECORD;
  t_id int;
  t_ref text;
BEGIN
  IF TG_OP = 'INSERT' THEN
    r := NEW;
  ELSE
    r := OLD;
  END IF;
  IF TG_TABLE_NAME IN ('entries', 'other') THEN
    t_id := r.trans_id;
    t_ref := r.invnumber;
  ELSE
    t_id := r.id;
  END IF;
  INSERT INTO entries_log (trans_id, ref, op) VALUES (t_id, t_ref, TG_OP);
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_entries AFTER INSERT OR UPDATE OR DELETE ON entries FOR EACH ROW EXECUTE FUNCTION trg_entries_fn();
--@ call pg
INSERT INTO entries VALUES (1, 'A-1'), (2, 'A-2');
UPDATE entries SET invnumber = 'B-2' WHERE trans_id = 2;
DELETE FROM entries WHERE trans_id = 1;
SELECT trans_id, ref, op FROM entries_log ORDER BY id;
--@ call mysql
INSERT INTO entries VALUES (1, 'A-1'), (2, 'A-2');
UPDATE entries SET invnumber = 'B-2' WHERE trans_id = 2;
DELETE FROM entries WHERE trans_id = 1;
SELECT trans_id, ref, op FROM entries_log ORDER BY id;
--@ object f_item_row function
-- a row of a table's type: the query's first row, or one of NULLs
CREATE FUNCTION f_item_row(p_id int) RETURNS items AS $$
  SELECT * FROM items WHERE id >= p_id ORDER BY id
$$ LANGUAGE sql;
--@ call pg
SELECT * FROM f_item_row(2);
SELECT * FROM f_item_row(99);
--@ call mysql
CALL f_item_row(2);
CALL f_item_row(99);
--@ object f_tag_add function
CREATE FUNCTION f_tag_add(p_id int, p_note text) RETURNS tagged AS $$
  INSERT INTO tagged (id, note) VALUES (p_id, p_note) RETURNING *;
$$ LANGUAGE sql;
--@ call pg
SELECT * FROM f_tag_add(707, 'seven');
--@ call mysql
CALL f_tag_add(707, 'seven');
--@ object f_items_from function
-- rows of one RETURN QUERY; the body goes on after it
CREATE FUNCTION f_items_from(p_qty int) RETURNS SETOF items AS $$
BEGIN
  RETURN QUERY SELECT * FROM items WHERE qty >= p_qty ORDER BY id;
  INSERT INTO log_t (msg) VALUES ('listed');
  RETURN;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_items_from(3);
SELECT msg FROM log_t;
--@ call mysql
CALL f_items_from(3);
SELECT msg FROM log_t;
--@ object f_item_table function
CREATE FUNCTION f_item_table(p_name text) RETURNS TABLE (item_name varchar, item_qty int) AS $$
BEGIN
  IF p_name IS NULL THEN
    RETURN;
  END IF;
  RETURN QUERY SELECT name, qty FROM items WHERE name >= p_name ORDER BY name;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_item_table('p');
SELECT count(*) FROM f_item_table(NULL);
--@ call mysql
CALL f_item_table('p');
SELECT 0;
--@ object f_item_label function
-- a variable of a table's row type
CREATE FUNCTION f_item_label(p_id int) RETURNS text AS $$
DECLARE
  r items;
BEGIN
  SELECT * INTO r FROM items WHERE id = p_id;
  RETURN r.name || ':' || r.qty;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_item_label(1), f_item_label(3);
--@ call mysql
SELECT f_item_label(1), f_item_label(3);
--@ object f_perform_rows function
-- PERFORM of a query: each row's call runs, the rows are dropped
CREATE FUNCTION f_perform_rows(p_qty int) RETURNS int AS $$
DECLARE
  n int;
BEGIN
  PERFORM f_log_msg(name) FROM items WHERE qty >= p_qty;
  SELECT count(*) INTO n FROM log_t;
  RETURN n;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_perform_rows(3);
--@ call mysql
SELECT f_perform_rows(3);
--@ object f_sql_steps function
-- a SQL function's queries before its last: run for their calls, their rows dropped
CREATE FUNCTION f_sql_steps(p_qty int) RETURNS bigint AS $$
  WITH big AS (SELECT name FROM items WHERE qty >= p_qty)
  SELECT f_log_msg(name) FROM big;
  SELECT count(*) FROM log_t;
$$ LANGUAGE sql;
--@ call pg
SELECT f_sql_steps(3);
--@ call mysql
SELECT f_sql_steps(3);
--@ object f_number_texts function
-- a number literal cast to numeric keeps its own digits; || binds looser than - and *
CREATE FUNCTION f_number_texts(p int) RETURNS text AS $$
BEGIN
  RETURN (1)::numeric::text || '/' || (2.50)::numeric::text || '/' || 'n' || p - 1 || '/' || p * 2 || 'x'
    || '/' || (extract("year" from date '2024-03-05') - (1)::numeric)::text || '-12-31';
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_number_texts(5);
--@ call mysql
SELECT f_number_texts(5);
--@ object f_items_search function
-- RETURN QUERY EXECUTE of a constant text: its $n are the USING values
CREATE FUNCTION f_items_search(in_name text, in_qty int) RETURNS SETOF items AS $$
BEGIN
  RETURN QUERY EXECUTE $sql$
    SELECT * FROM items
     WHERE ($1 IS NULL OR name LIKE '%' || $1 || '%') AND ($2 IS NULL OR qty >= $2)
     ORDER BY id
  $sql$ USING in_name, in_qty;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_items_search('p', NULL);
SELECT * FROM f_items_search(NULL, 4);
--@ call mysql
CALL f_items_search('p', NULL);
CALL f_items_search(NULL, 4);
--@ object f_shelf_drop function
-- DELETE .. RETURNING a constant: true where a row went, else NULL
CREATE FUNCTION f_shelf_drop(p_id int) RETURNS boolean AS $$
  DELETE FROM shelf_log WHERE id = p_id RETURNING true;
$$ LANGUAGE sql;
--@ call pg
INSERT INTO shelf_log (id, op) VALUES (901, 'x');
SELECT CASE WHEN f_shelf_drop(901) IS TRUE THEN 'gone' END, CASE WHEN f_shelf_drop(901) IS NULL THEN 'none' END;
--@ call mysql
INSERT INTO shelf_log (id, op) VALUES (901, 'x');
SELECT CASE WHEN f_shelf_drop(901) IS TRUE THEN 'gone' END, CASE WHEN f_shelf_drop(901) IS NULL THEN 'none' END;
--@ object f_row_title function
-- a field of a row value: MySQL has none
CREATE FUNCTION f_row_title(p int) RETURNS text AS $$
  SELECT (f_item_row(p)).name
$$ LANGUAGE sql;
--@ call pg
SELECT f_row_title(2);
--@ call mysql
SELECT f_row_title(2);
--@ object f_row_seen function
-- an expression cannot call what became a procedure: the call is marked
CREATE FUNCTION f_seen_row(p int) RETURNS items AS $$
  SELECT * FROM items WHERE id = p
$$ LANGUAGE sql;
CREATE FUNCTION f_row_seen(p int) RETURNS text AS $$
  SELECT CASE WHEN f_seen_row(p) IS NULL THEN 'none' ELSE 'some' END
$$ LANGUAGE sql;
--@ call pg
SELECT f_row_seen(2), f_row_seen(99);
--@ call mysql
SELECT f_row_seen(2), f_row_seen(99);
--@ object f_found_after function
-- FOUND after PERFORM of a query, and after a DELETE with an assignment between
CREATE FUNCTION f_found_after(p_qty int) RETURNS text AS $$
DECLARE
  t text := '';
BEGIN
  PERFORM * FROM items WHERE qty >= p_qty;
  IF FOUND THEN
    t := 'some';
  ELSE
    t := 'none';
  END IF;
  DELETE FROM audit WHERE item_id = -p_qty;
  t := t || '/';
  IF NOT FOUND THEN
    t := t || 'kept';
  END IF;
  RETURN t;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_found_after(3), f_found_after(300);
--@ call mysql
SELECT f_found_after(3), f_found_after(300);
--@ object f_next_items function
-- RETURN NEXT of a FOR loop's row, changed on the way, and of values: gathered, handed back in order
CREATE FUNCTION f_next_items(p_qty int) RETURNS SETOF items AS $$
DECLARE
  r items;
BEGIN
  FOR r IN SELECT * FROM items WHERE qty >= p_qty ORDER BY name DESC LOOP
    r.qty := r.qty * 10;
    RETURN NEXT r;
  END LOOP;
  RETURN;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_next_items(3);
--@ call mysql
CALL f_next_items(3);
--@ object f_next_names function
CREATE FUNCTION f_next_names(p_n int) RETURNS SETOF text AS $$
BEGIN
  FOR i IN 1..p_n LOOP
    RETURN NEXT 'n' || i;
  END LOOP;
  IF p_n > 2 THEN
    RETURN;
  END IF;
  RETURN NEXT 'end';
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_next_names(2);
SELECT * FROM f_next_names(3);
--@ call mysql
CALL f_next_names(2);
CALL f_next_names(3);
--@ object f_drop_audits function
-- DELETE .. USING: MariaDB's multi-table DELETE
CREATE FUNCTION f_drop_audits(p_name text) RETURNS int AS $$
DECLARE
  n int;
BEGIN
  INSERT INTO audit (item_id, action) SELECT id, 'seen' FROM items;
  DELETE FROM audit a USING items i WHERE a.item_id = i.id AND i.name = p_name AND a.action = 'seen';
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n * 100 + (SELECT count(*) FROM audit WHERE action = 'seen');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_drop_audits('pear');
--@ call mysql
SELECT f_drop_audits('pear');
--@ object f_next_log_id function
-- a serial column's own sequence: the column takes AUTO_INCREMENT, no MariaDB sequence stands for it
CREATE FUNCTION f_next_log_id() RETURNS bigint AS $$
  SELECT nextval('log_t_id_seq') - currval('log_t_id_seq')
$$ LANGUAGE sql;
--@ call pg
SELECT f_next_log_id();
--@ call mysql
SELECT f_next_log_id();
--@ object f_found_update function
-- FOUND after an UPDATE that matches a row and changes nothing in it
CREATE FUNCTION f_found_update(p_id int) RETURNS text AS $$
BEGIN
  UPDATE stock s SET qty = s.qty WHERE s.id = p_id;
  IF FOUND THEN
    RETURN 'found';
  END IF;
  RETURN 'none';
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_found_update(1), f_found_update(99);
--@ call mysql
SELECT f_found_update(1), f_found_update(99);
--@ object f_union_into function
-- SELECT INTO of a union; SETOF character without a length holds whole texts
CREATE FUNCTION f_union_into(p_qty int) RETURNS SETOF character AS $$
DECLARE
  result varchar(10);
BEGIN
  SELECT min(name) INTO result FROM items WHERE qty >= p_qty
  UNION
  SELECT min(name) FROM items WHERE qty + 0 >= p_qty;
  WHILE result IS NOT NULL LOOP
    RETURN NEXT result;
    SELECT min(name) INTO result FROM items WHERE qty >= p_qty AND name > result;
  END LOOP;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_union_into(3);
--@ call mysql
CALL f_union_into(3);
--@ object f_union_limit function
-- SELECT INTO of a union with its own ORDER BY and LIMIT: the INTO after them
CREATE FUNCTION f_union_limit(p_qty int) RETURNS text AS $$
DECLARE
  a varchar(10);
  b varchar(10);
BEGIN
  SELECT name INTO a FROM items WHERE qty >= p_qty
  UNION
  SELECT name FROM items WHERE qty = 0
  ORDER BY 1 DESC LIMIT 1;
  SELECT name INTO b FROM items WHERE qty >= p_qty
  UNION ALL
  SELECT name FROM items WHERE qty = 0
  ORDER BY 1;
  RETURN coalesce(a, '-') || '/' || b;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_union_limit(10), f_union_limit(3);
--@ call mysql
SELECT f_union_limit(10), f_union_limit(3);
--@ object f_undeclared function
-- a condition reading a name no declaration gives: PostgreSQL fails only on reaching it, MySQL at
-- creation, marked
CREATE FUNCTION f_undeclared(p int) RETURNS int AS $$
BEGIN
  IF p < 0 THEN
    IF allocated > p THEN
      RETURN 0;
    END IF;
  END IF;
  RETURN p + 1;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_undeclared(1);
--@ call mysql
SELECT f_undeclared(1);
--@ object v_json_read view
-- a jsonb column read by key and index; JSON's null is NULL as text
CREATE VIEW v_json_read AS SELECT id, body ->> 'a' AS a, body -> 'b' AS b, (body -> 'b') ->> 'c' AS c, body ->> 'n' AS n,
  body -> 'arr' -> 1 AS second FROM docs;
--@ call pg
SELECT id, a, b::text, c, n, second::text FROM v_json_read ORDER BY id;
--@ call mysql
SELECT id, a, b, c, n, second FROM v_json_read ORDER BY id;
--@ object v_json_build view
-- an object of a row's columns: numbers, texts, dates and NULL as JSON writes them
CREATE VIEW v_json_build AS SELECT id, json_build_object('id', id, 'name', name, 'price', price, 'created', created) AS doc
  FROM items;
--@ call pg
SELECT id, doc::jsonb::text FROM v_json_build ORDER BY id;
--@ call mysql
SELECT id, doc FROM v_json_build ORDER BY id;
--@ object v_json_agg view
-- rows as an array of objects, and a query's values as an array (empty for no rows)
CREATE VIEW v_json_agg AS SELECT json_agg(json_build_object('id', i.id, 'qty', i.qty) ORDER BY i.id) AS list,
  to_json(ARRAY(SELECT name FROM items WHERE qty > 0 ORDER BY name)) AS names,
  to_json(ARRAY(SELECT name FROM items WHERE qty > 100)) AS none FROM items i;
--@ call pg
SELECT replace(replace(list::jsonb::text, ': ', ':'), ', ', ','), replace(names::jsonb::text, ', ', ','), none::text FROM v_json_agg;
--@ call mysql
SELECT JSON_COMPACT(list), JSON_COMPACT(names), JSON_COMPACT(none) FROM v_json_agg;
--@ object v_split_any view
-- membership in a text split by a separator, as the catalog prints it; an empty text has no parts
CREATE VIEW v_split_any AS SELECT id, 'red' = ANY (string_to_array(tags, '||||')) AS has_red,
  'green' <> ALL (string_to_array(tags, '||||')) AS no_green FROM docs;
--@ call pg
SELECT id, CASE WHEN has_red THEN 1 WHEN NOT has_red THEN 0 END, CASE WHEN no_green THEN 1 WHEN NOT no_green THEN 0 END
  FROM v_split_any ORDER BY id;
--@ call mysql
SELECT id, CASE WHEN has_red THEN 1 WHEN NOT has_red THEN 0 END, CASE WHEN no_green THEN 1 WHEN NOT no_green THEN 0 END
  FROM v_split_any ORDER BY id;
--@ object v_head_path view
-- a path of integers grown by a recursive query, as PostgreSQL prints the array
CREATE VIEW v_head_path AS WITH RECURSIVE hs AS (
  SELECT h.id, ARRAY[h.id] AS path FROM heads h WHERE h.parent_id IS NULL
  UNION ALL
  SELECT c.id, array_append(p.path, c.id) FROM heads c JOIN hs p ON c.parent_id = p.id)
SELECT id, path FROM hs;
--@ call pg
SELECT id, path FROM v_head_path ORDER BY id;
--@ call mysql
SELECT id, path FROM v_head_path ORDER BY id;
--@ object v_agg_order view
-- string_agg's order, NULLs where PostgreSQL puts them (first descending, last ascending)
CREATE VIEW v_agg_order AS SELECT string_agg(name, ', ' ORDER BY price DESC) AS by_price, string_agg(name, '/' ORDER BY price, id DESC) AS asc_price, string_agg(name, ';' ORDER BY price NULLS FIRST) AS nulls_first FROM items;
--@ call pg
SELECT * FROM v_agg_order;
--@ call mysql
SELECT * FROM v_agg_order;
--@ object v_agg_filter view
CREATE VIEW v_agg_filter AS SELECT count(*) FILTER (WHERE qty > 0) AS stocked, sum(qty) FILTER (WHERE price > 2) AS q, max(name) FILTER (WHERE price IS NULL) AS m, count(DISTINCT qty) FILTER (WHERE id > 1) AS d, string_agg(name, ',' ORDER BY id) FILTER (WHERE qty > 0) AS s, min(price) FILTER (WHERE qty < 0) AS none FROM items;
--@ call pg
SELECT * FROM v_agg_filter;
--@ call mysql
SELECT * FROM v_agg_filter;
--@ object f_todo_comment function
CREATE FUNCTION f_todo_comment() RETURNS int LANGUAGE plpgsql AS $$
DECLARE
    n int;
BEGIN
    --TODO a comment with no blank after its hyphens
    SELECT count(*) INTO n FROM items; --counted
    ----
    RETURN n;
END $$;
--@ call pg
SELECT f_todo_comment();
--@ call mysql
SELECT f_todo_comment();
--@ object f_arr_pair function
-- an array built and handed back: a JSON array on MySQL
CREATE FUNCTION f_arr_pair(a numeric, b numeric) RETURNS numeric[] AS $$
BEGIN
  IF a IS NULL THEN RETURN ARRAY[0, 0]; END IF;
  RETURN ARRAY[a, b];
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT (f_arr_pair(1.5, NULL))[1], (f_arr_pair(1.5, NULL))[2], (f_arr_pair(NULL, 3))[2], (f_arr_pair(2, 3))[3];
--@ call mysql
SELECT JSON_VALUE(f_arr_pair(1.5, NULL), '$[0]'), JSON_VALUE(f_arr_pair(1.5, NULL), '$[1]'), JSON_VALUE(f_arr_pair(NULL, 3), '$[1]'), JSON_VALUE(f_arr_pair(2, 3), '$[2]');
--@ object f_arr_elements function
-- elements by index from 1 (NULL outside), the bounds of a non-empty, an empty and a NULL array,
-- and the elements of another function's array
CREATE FUNCTION f_arr_elements(a int[], i int) RETURNS text AS $$
DECLARE
  r numeric[];
BEGIN
  r := f_arr_pair(i, 2.5);
  RETURN concat_ws('/', coalesce(a[i]::text, 'n'), coalesce(a[2]::text, 'n'), coalesce(a[0]::text, 'n'), round(r[1] + r[2] * 2, 1),
    coalesce(array_upper(a, 1)::text, 'n'), coalesce(array_lower(a, 1)::text, 'n'), coalesce(array_length(a, 1)::text, 'n'),
    coalesce(cardinality(a)::text, 'n'), round((f_arr_pair(i, 1))[2] * 3));
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_elements(ARRAY[10, 20, 30], 3), f_arr_elements(ARRAY[10, NULL], 2), f_arr_elements(ARRAY[10], 0), f_arr_elements('{}', 1), f_arr_elements(NULL, -1);
--@ call mysql
SELECT f_arr_elements('[10, 20, 30]', 3), f_arr_elements('[10, null]', 2), f_arr_elements('[10]', 0), f_arr_elements('[]', 1), f_arr_elements(NULL, -1);
--@ object f_arr_any function
-- x = ANY (a) and x <> ALL (a) of a parameter: NULL where no element is equal and one is NULL,
-- false for an empty array, NULL for a NULL array
CREATE FUNCTION f_arr_any(x int, a int[]) RETURNS text AS $$
BEGIN
  RETURN CASE WHEN x = ANY(a) THEN 't' WHEN NOT x = ANY(a) THEN 'f' ELSE 'n' END || CASE WHEN x <> ALL(a) THEN 't' WHEN NOT x <> ALL(a) THEN 'f' ELSE 'n' END;
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_any(2, ARRAY[1, 2]), f_arr_any(3, ARRAY[1, 2]), f_arr_any(3, ARRAY[1, NULL]), f_arr_any(NULL, '{}'), f_arr_any(1, NULL), f_arr_any(NULL, ARRAY[1]);
--@ call mysql
SELECT f_arr_any(2, '[1, 2]'), f_arr_any(3, '[1, 2]'), f_arr_any(3, '[1, null]'), f_arr_any(NULL, '[]'), f_arr_any(1, NULL), f_arr_any(NULL, '[1]');
--@ object f_arr_rows function
-- rows whose key is in an array parameter of a SQL function, and a text array's members
CREATE FUNCTION f_arr_rows(ids integer[], names text[]) RETURNS bigint AS $$
  SELECT count(*) FROM items WHERE id = any(ids) OR name = ANY($2);
$$ LANGUAGE sql;
--@ call pg
SELECT f_arr_rows(ARRAY[1, 3], ARRAY['fig''s']), f_arr_rows('{}', '{}'), f_arr_rows(ARRAY[2], NULL), f_arr_rows('{}', ARRAY['Pear', 'plum']);
--@ call mysql
SELECT f_arr_rows('[1, 3]', '["fig''s"]'), f_arr_rows('[]', '[]'), f_arr_rows('[2]', NULL), f_arr_rows('[]', '["Pear", "plum"]');
--@ object f_arr_kept function
-- an array given to a column keeps its mark: a table's array holds PostgreSQL's text
CREATE FUNCTION f_arr_kept(a int[]) RETURNS int AS $$
BEGIN
  INSERT INTO log_t (msg) VALUES (a);
  RETURN array_upper(a, 1);
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_kept(ARRAY[1]);
--@ call mysql
SELECT 1;
--@ object v_arr_agg_any view
-- a group's values as an array: equal, not equal, or unknown where a value is NULL
CREATE VIEW v_arr_agg_any AS SELECT qty > 3 AS many, count(*) AS n,
  CASE WHEN 4.00 = ANY (array_agg(price)) THEN 'y' WHEN NOT 4.00 = ANY (array_agg(price)) THEN 'n' ELSE 'u' END AS has4
  FROM items GROUP BY qty > 3 HAVING 2 <> ALL (array_agg(id));
--@ call pg
SELECT n, has4 FROM v_arr_agg_any ORDER BY n;
--@ call mysql
SELECT n, has4 FROM v_arr_agg_any ORDER BY n;
--@ object f_arr_empty function
-- an array parameter compared with the empty array
CREATE FUNCTION f_arr_empty(a int[]) RETURNS text AS $$
BEGIN
  RETURN CASE WHEN a = '{}' THEN 'e' WHEN a <> '{}' THEN 'f' ELSE 'n' END;
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_empty('{}'), f_arr_empty(ARRAY[1]), f_arr_empty(NULL);
--@ call mysql
SELECT f_arr_empty('[]'), f_arr_empty('[1]'), f_arr_empty(NULL);
--@ object v_arr_joined view
-- a group's values joined in order, NULLs left out
CREATE VIEW v_arr_joined AS SELECT qty > 3 AS many, array_to_string(array_agg(name ORDER BY name DESC), ':') AS names,
  array_to_string(array_agg(price ORDER BY id), ', ') AS prices FROM items GROUP BY qty > 3;
--@ call pg
SELECT names, prices FROM v_arr_joined ORDER BY names;
--@ call mysql
SELECT names, prices FROM v_arr_joined ORDER BY names;
--@ object f_arr_into function
-- an array selected into a variable, then tested against the rows
CREATE FUNCTION f_arr_into(k int) RETURNS bigint AS $$
DECLARE
  ids int[];
BEGIN
  SELECT ARRAY[id, qty] INTO ids FROM stock WHERE id = k;
  RETURN (SELECT count(*) FROM items WHERE ids IS NULL OR id <> ALL(ids));
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_into(1), f_arr_into(2), f_arr_into(9);
--@ call mysql
SELECT f_arr_into(1), f_arr_into(2), f_arr_into(9);
--@ object v_rx_first view
-- regexp_replace without 'g' replaces the first match only; 'i' ignores case; a group or the match (\&) in the replacement
CREATE VIEW v_rx_first AS SELECT id, regexp_replace(name, '[aeiou]', '_') AS one, regexp_replace(name, 'P(.)', '<\1>', 'i') AS ci,
  regexp_replace(name, '[AEIOU]', '*', 'gi') AS all_ci, regexp_replace(name, 'z', 'Q') AS none, regexp_replace(name, '^', '>') AS head,
  regexp_replace(name, 'x*', '<\&>') AS empty_group, regexp_replace(name || ' ' || name, '(l+)', '[\1]') AS twice,
  regexp_replace(name, 'p', '<\&>', 'g') AS each_match
  FROM items;
--@ call pg
SELECT * FROM v_rx_first ORDER BY id;
--@ call mysql
SELECT * FROM v_rx_first ORDER BY id;
--@ setup pg
CREATE TABLE dyn_t (id int PRIMARY KEY, v int, note varchar(20));
INSERT INTO dyn_t VALUES (1, 10, NULL), (2, 20, NULL);
--@ setup mysql
CREATE TABLE dyn_t (id INT PRIMARY KEY, v INT, note VARCHAR(20));
INSERT INTO dyn_t VALUES (1, 10, NULL), (2, 20, NULL);
--@ object p_dyn procedure
-- EXECUTE of a text built at run time in a procedure: MariaDB's PREPARE of it, quote_ident a
-- back-quoted name, quote_literal a quoted value, each ? the USING value its $n names
CREATE PROCEDURE p_dyn(t text, k int, n text) LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE 'UPDATE ' || quote_ident(t) || ' SET v = v + $2 * 10 + $1 WHERE id = $2' USING k, 1;
  EXECUTE 'UPDATE dyn_t SET note = ' || quote_literal(n) || ' WHERE id = 2';
END;
$$;
--@ call pg
CALL p_dyn('dyn_t', 5, 'it''s');
SELECT id, v, note FROM dyn_t ORDER BY id;
--@ call mysql
CALL p_dyn('dyn_t', 5, 'it''s');
SELECT id, v, note FROM dyn_t ORDER BY id;
--@ object f_sum_space function
-- a blank between a built-in's name and its bracket: MariaDB would call a stored function of that name
CREATE FUNCTION f_sum_space(p_qty int) RETURNS text AS $$
  SELECT count (*) || '/' || sum (qty) || '/' || max (name) || '/' || coalesce (min (price), 0) FROM items WHERE qty >= p_qty
$$ LANGUAGE sql;
--@ call pg
SELECT f_sum_space(1);
--@ call mysql
SELECT f_sum_space(1);
--@ setup pg
CREATE TABLE note_t (id serial PRIMARY KEY, msg varchar(50));
--@ setup mysql
CREATE TABLE note_t (id INT AUTO_INCREMENT PRIMARY KEY, msg VARCHAR(50));
--@ object f_note_key function
-- a key taken by k = nextval(..) for the INSERT right after; notes to the client go on to the next
-- statement
CREATE FUNCTION f_note_key(m text) RETURNS int AS $$
DECLARE
  k int;
BEGIN
  IF m IS NULL THEN
    RAISE WARNING 'no message for %', k;
    RETURN -1;
  END IF;
  k = nextval('note_t_id_seq');
  INSERT INTO note_t (id, msg) VALUES (k, m);
  RAISE NOTICE 'saved % as %', m, k;
  RAISE LOG 'done';
  RETURN k * 10 + (SELECT count(*) FROM note_t);
END $$ LANGUAGE plpgsql;
--@ call pg
SET client_min_messages = error;
SELECT f_note_key('a'), f_note_key(NULL), f_note_key('b');
SELECT id, msg FROM note_t ORDER BY id;
--@ call mysql
SELECT f_note_key('a'), f_note_key(NULL), f_note_key('b');
SELECT id, msg FROM note_t ORDER BY id;
--@ object f_months_age function
-- months and years of age(): whole months as the day and time of month fall, their sign that of
-- the difference
CREATE FUNCTION f_months_age(a timestamp, b timestamp) RETURNS text AS $$
  SELECT (extract(months from age(b + '1 day', a + '1 day')) + extract(years from age(b, a)) * 12)::int
    || ' ' || extract(month from age(b, a)) || ' ' || extract(year from age(b, a))
$$ LANGUAGE sql;
--@ call pg
SELECT f_months_age('2024-01-31', '2024-02-29'), f_months_age('2024-01-31', '2024-03-30'), f_months_age('2023-02-28', '2024-02-29'),
  f_months_age('2024-03-15 10:00', '2026-03-15 09:59'), f_months_age('2026-03-15 10:00', '2024-01-15 10:00'), f_months_age('2024-05-31', '2024-05-31'),
  f_months_age('2024-02-29', '2025-02-28'), f_months_age(NULL, '2024-01-01');
--@ call mysql
SELECT f_months_age('2024-01-31', '2024-02-29'), f_months_age('2024-01-31', '2024-03-30'), f_months_age('2023-02-28', '2024-02-29'),
  f_months_age('2024-03-15 10:00', '2026-03-15 09:59'), f_months_age('2026-03-15 10:00', '2024-01-15 10:00'), f_months_age('2024-05-31', '2024-05-31'),
  f_months_age('2024-02-29', '2025-02-28'), f_months_age(NULL, '2024-01-01');
--@ object f_stamp_fields function
-- fields of a parameter named by its position: centuries from year 1, decades, seconds with their fraction
CREATE FUNCTION f_stamp_fields(timestamp, d date) RETURNS text AS $$
  SELECT extract('century' from $1) || ' ' || extract(decade from $1) || ' ' || extract('second' from $1) || ' '
    || extract(century from $2) || ' ' || extract(epoch from $1)
$$ LANGUAGE sql;
--@ call pg
SELECT f_stamp_fields('2000-12-31 23:59:58.25', '2001-01-01'), f_stamp_fields('1999-01-01 00:00:07', '0100-06-01');
--@ call mysql
SELECT f_stamp_fields('2000-12-31 23:59:58.25', '2001-01-01'), f_stamp_fields('1999-01-01 00:00:07', '0100-06-01');
--@ object f_defaults_after function
-- parameters after one whose DEFAULT holds a call with a comma keep their own types
CREATE FUNCTION f_defaults_after(p_id int, p_day date DEFAULT date_trunc('second', now()),
    p_flag boolean DEFAULT false, p_amount numeric(10,2) DEFAULT round(1.25, 1), numeric(6,1) DEFAULT 2) RETURNS text AS $$
  SELECT CASE WHEN p_flag THEN 'y' ELSE 'n' END || '/' || CASE WHEN p_id + p_amount + $5 > 3.5 THEN 'big' ELSE 'small' END || '/' || p_day
$$ LANGUAGE sql;
--@ call pg
SELECT f_defaults_after(1, DATE '2024-05-06', true, 2.5, 0.5), f_defaults_after(2, DATE '2024-01-02', false, 1, 1);
--@ call mysql
SELECT f_defaults_after(1, DATE '2024-05-06', true, 2.5, 0.5), f_defaults_after(2, DATE '2024-01-02', false, 1, 1);
--@ setup pg
CREATE TABLE arr_links (id serial PRIMARY KEY, k int, v int, s text);
--@ setup mysql
CREATE TABLE arr_links (id INT AUTO_INCREMENT PRIMARY KEY, k INT, v INT, s LONGTEXT);
--@ object f_arr_unnest_from function
-- an array parameter's elements as rows in FROM, in their order, the column named by the alias
-- or unnest: a NULL element is a NULL row, an empty or NULL array no rows
CREATE FUNCTION f_arr_unnest_from(p_k int, ids int[], names text[]) RETURNS bigint AS $$
  INSERT INTO arr_links (k, v) SELECT $1, e FROM unnest($2) e;
  INSERT INTO arr_links (k, s) SELECT $1, unnest FROM unnest(names);
  SELECT count(*) FROM arr_links WHERE arr_links.k = $1;
$$ LANGUAGE sql;
--@ call pg
SELECT f_arr_unnest_from(1, ARRAY[5, NULL, 7], ARRAY['b', 'a']);
SELECT f_arr_unnest_from(2, NULL, '{}');
SELECT f_arr_unnest_from(3, '{}', ARRAY['it''s']);
SELECT k, v, s FROM arr_links ORDER BY id;
--@ call mysql
SELECT f_arr_unnest_from(1, '[5, null, 7]', '["b", "a"]');
SELECT f_arr_unnest_from(2, NULL, '[]');
SELECT f_arr_unnest_from(3, '[]', '["it''s"]');
SELECT k, v, s FROM arr_links ORDER BY id;
--@ object f_arr_unnest_in function
-- membership in an array's elements read as rows, a join with them, and a derived table of them
CREATE FUNCTION f_arr_unnest_in(a int[]) RETURNS text AS $$
BEGIN
  RETURN concat_ws('/', (SELECT count(*) FROM items WHERE id IN (SELECT unnest(a))),
    (SELECT count(*) FROM items WHERE id NOT IN (SELECT unnest(a) AS x)),
    (SELECT coalesce(string_agg(name, ',' ORDER BY name), '-') FROM items JOIN unnest(a) AS i ON i = items.id),
    (SELECT coalesce(sum(v), 0) FROM (SELECT unnest(a) v) s));
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_unnest_in(ARRAY[1, 3, 1]), f_arr_unnest_in('{}'), f_arr_unnest_in(NULL), f_arr_unnest_in('{2,9}');
--@ call mysql
SELECT f_arr_unnest_in('[1, 3, 1]'), f_arr_unnest_in('[]'), f_arr_unnest_in(NULL), f_arr_unnest_in('[2,9]');
--@ object f_arr_pass function
-- arrays handed to another function's array parameter: ARRAY[...], PostgreSQL's text of one (with a
-- NULL, empty, cast) and an array parameter of its own all reach it as the same JSON array
CREATE FUNCTION f_arr_pass(k int, own int[]) RETURNS text AS $$
BEGIN
  RETURN concat_ws('/', f_arr_unnest_in(ARRAY[1, k]), f_arr_unnest_in('{2, NULL,4}'), f_arr_unnest_in('{}'::int[]),
    f_arr_unnest_in(ARRAY['3', '1']::int[]), f_arr_unnest_in(own), f_arr_any(k, '{1,2}'), f_arr_any(k, own));
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_pass(3, ARRAY[3, 4]), f_arr_pass(1, '{}'), f_arr_pass(2, NULL);
--@ call mysql
SELECT f_arr_pass(3, '[3, 4]'), f_arr_pass(1, '[]'), f_arr_pass(2, NULL);
--@ object f_arr_positions function
-- an array's subscripts as rows in FROM and each element by its subscript: none for an empty or a
-- NULL array
CREATE FUNCTION f_arr_positions(a text[]) RETURNS text AS $$
BEGIN
  RETURN concat_ws('/', (SELECT coalesce(string_agg(i || '=' || a[i], ',' ORDER BY i DESC), '-')
      FROM generate_series(array_lower(a, 1), array_upper(a, 1)) i),
    (SELECT count(*) FROM generate_subscripts(a, 1)), (SELECT max(s) FROM generate_subscripts(a, 1) AS s));
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_arr_positions(ARRAY['x', NULL, 'z']), f_arr_positions('{}'), f_arr_positions(NULL), f_arr_positions('{Aa}');
--@ call mysql
SELECT f_arr_positions('["x", null, "z"]'), f_arr_positions('[]'), f_arr_positions(NULL), f_arr_positions('["Aa"]');
