--@ setup pg
CREATE TABLE stock (id int PRIMARY KEY, qty int NOT NULL, note varchar(20));
INSERT INTO stock VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
CREATE TABLE crate (id int PRIMARY KEY, label varchar(20), size int);
CREATE TABLE crate_audit (n serial PRIMARY KEY, op char(1), id int, label varchar(20), size int);
--@ setup mysql
CREATE TABLE stock (id INT PRIMARY KEY, qty INT NOT NULL, note VARCHAR(20));
INSERT INTO stock VALUES (1, 10, NULL), (2, 20, NULL), (3, 30, NULL);
CREATE TABLE crate (id INT PRIMARY KEY, label VARCHAR(20), size INT);
CREATE TABLE crate_audit (n INT AUTO_INCREMENT PRIMARY KEY, op CHAR(1), id INT, label VARCHAR(20), size INT);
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
