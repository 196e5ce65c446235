--@ setup pg
CREATE TABLE seq_item (id serial PRIMARY KEY, name varchar(20));
INSERT INTO seq_item (name) VALUES ('a'), ('b'), ('c');
CREATE TABLE seq_log (id bigserial PRIMARY KEY, item_id int, note varchar(20));
CREATE TABLE seq_plain (id serial PRIMARY KEY, v int);
INSERT INTO seq_plain (v) VALUES (1), (2);
--@ object f_seq_next function
-- nextval of a serial column's own sequence: MariaDB's table draws from a sequence of that name
CREATE FUNCTION f_seq_next() RETURNS bigint AS $$
  SELECT nextval('seq_item_id_seq')
$$ LANGUAGE sql;
--@ call pg
SELECT f_seq_next(), f_seq_next();
INSERT INTO seq_item (name) VALUES ('after');
SELECT id, name FROM seq_item ORDER BY id;
--@ object f_seq_add function
-- currval of a key after another table's insert, within a branch
CREATE FUNCTION f_seq_add(n text) RETURNS bigint AS $$
DECLARE
  added bool := false;
BEGIN
  IF n IS NOT NULL THEN
    INSERT INTO seq_item (name) VALUES (n);
    INSERT INTO seq_log (item_id, note) VALUES (currval('seq_item_id_seq'), n);
    added := true;
  END IF;
  RETURN CASE WHEN added THEN currval('seq_item_id_seq') * 100 + currval('seq_log_id_seq') ELSE -1 END;
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_seq_add('d'), f_seq_add(NULL), f_seq_add('e');
SELECT id, item_id, note FROM seq_log ORDER BY id;
--@ object f_seq_returning function
-- the key an INSERT took into a table whose key draws from a sequence, and into an AUTO_INCREMENT one
CREATE FUNCTION f_seq_returning(n text) RETURNS bigint AS $$
DECLARE
  k int;
  p int;
BEGIN
  INSERT INTO seq_item (name) VALUES (n) RETURNING id INTO k;
  INSERT INTO seq_plain (v) VALUES (k) RETURNING id INTO p;
  RETURN k * 1000 + p;
END $$ LANGUAGE plpgsql;
--@ call pg
SELECT f_seq_returning('f');
SELECT id, name FROM seq_item ORDER BY id;
SELECT id, v FROM seq_plain ORDER BY id;
