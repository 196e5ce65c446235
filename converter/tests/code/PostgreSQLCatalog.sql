--@ setup pg
CREATE TABLE stock (id int PRIMARY KEY, qty int NOT NULL, note varchar(20));
INSERT INTO stock VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
CREATE TABLE crate (id int PRIMARY KEY, label varchar(20), size int);
CREATE TABLE crate_audit (n serial PRIMARY KEY, op char(1), id int, label varchar(20), size int);
CREATE TABLE items (id int PRIMARY KEY, name varchar(50) NOT NULL, qty int);
INSERT INTO items VALUES (1, 'apple', 10), (2, 'pear', 0), (3, 'plum', 5), (4, 'fig', 3);
CREATE TYPE item_pair AS (name varchar(50), qty int);
CREATE TYPE item_note AS (label text, price numeric(10,2), seen date);
CREATE TYPE item_tags AS (name text, tags text[]);
--@ setup mysql
CREATE TABLE stock (id INT PRIMARY KEY, qty INT NOT NULL, note VARCHAR(20));
INSERT INTO stock VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
CREATE TABLE crate (id INT PRIMARY KEY, label VARCHAR(20), size INT);
CREATE TABLE crate_audit (n INT AUTO_INCREMENT PRIMARY KEY, op CHAR(1), id INT, label VARCHAR(20), size INT);
CREATE TABLE items (id INT PRIMARY KEY, name VARCHAR(50) NOT NULL, qty INT);
INSERT INTO items VALUES (1, 'apple', 10), (2, 'pear', 0), (3, 'plum', 5), (4, 'fig', 3);
--@ object f_hidden function
-- the parameter is named as a column: beside the table the name is the column, alone the parameter
CREATE FUNCTION f_hidden(qty integer) RETURNS integer AS $$
    UPDATE stock SET note = 'over' WHERE qty > 15;
    SELECT qty + 1;
$$ LANGUAGE SQL;
--@ call pg
SELECT f_hidden(5);
SELECT id, qty, note FROM stock ORDER BY id;
--@ call mysql
SELECT f_hidden(5);
SELECT id, qty, note FROM stock ORDER BY id;
--@ object trg_crate trigger
-- a trigger's whole row, the one row its event lacks too
CREATE FUNCTION trg_crate_fn() RETURNS trigger AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    INSERT INTO crate_audit (op, id, label, size) SELECT 'D', OLD.*;
  ELSE
    INSERT INTO crate_audit (op, id, label, size) SELECT substr(TG_OP, 1, 1), NEW.*;
  END IF;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_crate AFTER INSERT OR UPDATE OR DELETE ON crate FOR EACH ROW EXECUTE FUNCTION trg_crate_fn();
--@ call pg
INSERT INTO crate VALUES (1, 'small', 2), (2, 'large', 9);
UPDATE crate SET size = 3 WHERE id = 1;
DELETE FROM crate WHERE id = 2;
SELECT op, id, label, size FROM crate_audit ORDER BY n;
--@ call mysql
INSERT INTO crate VALUES (1, 'small', 2), (2, 'large', 9);
UPDATE crate SET size = 3 WHERE id = 1;
DELETE FROM crate WHERE id = 2;
SELECT op, id, label, size FROM crate_audit ORDER BY n;
--@ object v_stock_quarter view
-- whole numbers divided: the columns' types come from the table's facts
CREATE VIEW v_stock_quarter AS SELECT s.id, s.qty / 4 AS quarter, qty / 7 AS seventh FROM stock s;
--@ call pg
SELECT * FROM v_stock_quarter ORDER BY id;
--@ call mysql
SELECT * FROM v_stock_quarter ORDER BY id;
--@ object f_pair_label function
-- a variable of a composite type: its fields read and set, filled by SELECT INTO
CREATE FUNCTION f_pair_label(p_id int) RETURNS text AS $$
DECLARE
  r item_pair;
  n item_note;
BEGIN
  SELECT name, qty INTO r FROM items WHERE id = p_id;
  r.qty := r.qty + 1;
  n.label := r.name || '!';
  n.price := 2.5;
  RETURN r.name || ':' || r.qty || '/' || n.label || '/' || n.price || '/' || coalesce(n.seen::text, '-');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_pair_label(1), f_pair_label(3), coalesce(f_pair_label(99), 'none');
--@ call mysql
SELECT f_pair_label(1), f_pair_label(3), coalesce(f_pair_label(99), 'none');
--@ object f_item_pair function
-- RETURNS a composite type: one row of the type's fields, NULLs for RETURN NULL
CREATE FUNCTION f_item_pair(p_id int) RETURNS item_pair AS $$
DECLARE
  r item_pair;
BEGIN
  IF p_id < 0 THEN
    RETURN NULL;
  END IF;
  SELECT name, qty * 2 INTO r FROM items WHERE id = p_id;
  RETURN r;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_item_pair(2);
SELECT * FROM f_item_pair(-1);
SELECT * FROM f_item_pair(99);
--@ call mysql
CALL f_item_pair(2);
CALL f_item_pair(-1);
CALL f_item_pair(99);
--@ object f_first_pair function
-- a SQL function of a composite type: its first row, or one of NULLs
CREATE FUNCTION f_first_pair(p_qty int) RETURNS item_pair AS $$
  SELECT name, qty FROM items WHERE qty >= p_qty ORDER BY name
$$ LANGUAGE sql;
--@ call pg
SELECT * FROM f_first_pair(4);
SELECT * FROM f_first_pair(99);
--@ call mysql
CALL f_first_pair(4);
CALL f_first_pair(99);
--@ object f_item_pairs function
-- SETOF a composite type: the loop's rows and a variable's row, in order
CREATE FUNCTION f_item_pairs(p_qty int) RETURNS SETOF item_pair AS $$
DECLARE
  rec record;
  extra item_pair;
BEGIN
  FOR rec IN SELECT name, qty FROM items WHERE qty >= p_qty ORDER BY id LOOP
    RETURN NEXT rec;
  END LOOP;
  extra.name := 'total';
  SELECT sum(qty) INTO extra.qty FROM items WHERE qty >= p_qty;
  RETURN NEXT extra;
  RETURN;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_item_pairs(3);
--@ call mysql
CALL f_item_pairs(3);
--@ object f_pair_tags function
-- a composite type with an array field: marked
CREATE FUNCTION f_pair_tags(p_id int) RETURNS text AS $$
DECLARE
  t item_tags;
BEGIN
  SELECT name, NULL INTO t FROM items WHERE id = p_id;
  RETURN t.name;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_pair_tags(1);
--@ call mysql
SELECT f_pair_tags(1);
--@ object f_pair_text function
-- a composite argument: marked
CREATE FUNCTION f_pair_text(p item_pair) RETURNS text AS $$
BEGIN
  RETURN p.name || '=' || p.qty;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT f_pair_text(ROW('x', 1)::item_pair);
--@ call mysql
SELECT f_pair_text('x');
--@ object f_pairs_query function
-- SETOF a composite type from one RETURN QUERY: the procedure's rows
CREATE FUNCTION f_pairs_query(p_qty int) RETURNS SETOF item_pair AS $$
BEGIN
  RETURN QUERY SELECT name, qty FROM items WHERE qty >= p_qty ORDER BY qty DESC;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT * FROM f_pairs_query(3);
--@ call mysql
CALL f_pairs_query(3);
--@ object f_pair_with function
-- a SQL function's composite row from a query with WITH: MariaDB takes no WITH in a union's bracket, marked
CREATE FUNCTION f_pair_with(p_qty int) RETURNS item_pair AS $$
  WITH big AS (SELECT name, qty FROM items WHERE qty >= p_qty)
  SELECT name, qty FROM big ORDER BY name
$$ LANGUAGE sql;
--@ call pg
SELECT * FROM f_pair_with(4);
--@ call mysql
CALL f_pair_with(4);
