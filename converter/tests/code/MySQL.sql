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
CREATE TABLE scratch (id INT PRIMARY KEY);
CREATE TABLE codes (id INT PRIMARY KEY, code CHAR(6));
CREATE TABLE tally_in (id INT PRIMARY KEY, k INT, v INT);
CREATE TABLE tally (k INT PRIMARY KEY, n INT, total INT);
CREATE TABLE pair_in (id INT PRIMARY KEY, code VARCHAR(5));
CREATE TABLE pair (id INT PRIMARY KEY, code VARCHAR(5) UNIQUE, n INT);
CREATE TABLE flag_in (id INT PRIMARY KEY, active TINYINT(1), qty INT, note VARCHAR(20));
INSERT INTO codes VALUES (1, 'ab'), (2, 'ab  '), (3, ''), (4, NULL);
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
CREATE TABLE scratch (id int PRIMARY KEY);
CREATE TABLE codes (id int PRIMARY KEY, code varchar(6));
CREATE TABLE tally_in (id int PRIMARY KEY, k int, v int);
CREATE TABLE tally (k int PRIMARY KEY, n int, total int);
CREATE TABLE pair_in (id int PRIMARY KEY, code varchar(5));
CREATE TABLE pair (id int PRIMARY KEY, code varchar(5) UNIQUE, n int);
CREATE TABLE flag_in (id int PRIMARY KEY, active smallint, qty int, note varchar(20));
INSERT INTO codes VALUES (1, 'ab'), (2, 'ab'), (3, ''), (4, NULL);
--@ object v_in_stock view
CREATE VIEW v_in_stock AS SELECT id, name, qty FROM items WHERE qty > 0
--@ call mysql
SELECT * FROM v_in_stock ORDER BY id;
--@ call pg
SELECT * FROM v_in_stock ORDER BY id;
--@ object v_item_stock view
-- the view names its own columns
CREATE VIEW v_item_stock (item_id, item_name, qty_left) AS SELECT id, name, qty FROM items WHERE qty > 0
--@ call mysql
SELECT item_id, item_name, qty_left FROM v_item_stock ORDER BY item_id;
--@ call pg
SELECT item_id, item_name, qty_left FROM v_item_stock ORDER BY item_id;
--@ object v_codes view
CREATE VIEW v_codes AS SELECT id, code, CONCAT(code, '|') AS shown, OCTET_LENGTH(code) AS bytes,
  CASE WHEN code LIKE '%b' THEN 'ends in b' ELSE 'other' END AS ending FROM codes
--@ call mysql
SELECT * FROM v_codes ORDER BY id;
--@ call pg
SELECT * FROM v_codes ORDER BY id;
--@ object f_has_code function
CREATE FUNCTION f_has_code(p_upto INT) RETURNS BOOLEAN
READS SQL DATA
RETURN EXISTS (SELECT 1 FROM codes WHERE id <= p_upto AND code LIKE '%b')
--@ call mysql
SELECT CASE WHEN f_has_code(COUNT(*)) THEN 'yes' ELSE 'no' END, CASE WHEN f_has_code(0) THEN 'yes' ELSE 'no' END FROM codes;
--@ call pg
SELECT CASE WHEN f_has_code(COUNT(*)) THEN 'yes' ELSE 'no' END, CASE WHEN f_has_code(0) THEN 'yes' ELSE 'no' END FROM codes;
--@ object v_catalog_dates view
CREATE VIEW v_catalog_dates AS select `mv_code_my`.`items`.`id` AS `id`,date_format(`mv_code_my`.`items`.`created`,'%Y-%m') AS `ym`,cast(`mv_code_my`.`items`.`created` as datetime) + interval 90 minute AS `dt`,cast(`mv_code_my`.`items`.`created` as date) - interval 1 month AS `before` from `mv_code_my`.`items` where `mv_code_my`.`items`.`created` < curdate() - interval 1 day
--@ call mysql
SELECT * FROM v_catalog_dates ORDER BY id;
--@ call pg
SELECT * FROM v_catalog_dates ORDER BY id;
--@ object f_commented function
CREATE FUNCTION f_commented(a INT) RETURNS INT DETERMINISTIC
BEGIN
  # a hash comment
  --# a comment the client reads as one
  /* a block */
  RETURN a + 1;
END
--@ call mysql
SELECT f_commented(41);
--@ call pg
SELECT f_commented(41);
--@ object v_label view
CREATE ALGORITHM=MERGE SQL SECURITY INVOKER VIEW v_label AS SELECT id, CONCAT(name, ' x', qty) AS label FROM items
--@ call mysql
SELECT * FROM v_label ORDER BY id;
--@ call pg
SELECT * FROM v_label ORDER BY id;
--@ object v_page view
CREATE OR REPLACE VIEW v_page AS SELECT name FROM items ORDER BY id LIMIT 1, 2
--@ call mysql
SELECT * FROM v_page;
--@ call pg
SELECT * FROM v_page;
--@ object v_ifnull view
CREATE VIEW v_ifnull AS SELECT id, IFNULL(price, 0) AS p, IF(qty > 3, 'many', 'few') AS amount FROM items
--@ call mysql
SELECT * FROM v_ifnull ORDER BY id;
--@ call pg
SELECT * FROM v_ifnull ORDER BY id;
--@ object v_format view
CREATE VIEW v_format AS SELECT id, DATE_FORMAT(created, '%Y-%m') AS ym, DATE_FORMAT(created, '%d/%m/%Y') AS dmy FROM items
--@ call mysql
SELECT * FROM v_format ORDER BY id;
--@ call pg
SELECT * FROM v_format ORDER BY id;
--@ object v_totals view
CREATE VIEW v_totals AS SELECT COUNT(*) AS n, SUM(qty) AS q, MAX(price) AS top FROM items
--@ call mysql
SELECT * FROM v_totals;
--@ call pg
SELECT * FROM v_totals;
--@ object v_quoted view
CREATE VIEW `v_Quoted` AS SELECT `id` AS `Item Id`, UCASE(`name`) AS `Name` FROM `items`
--@ call mysql
SELECT `Item Id`, `Name` FROM `v_Quoted` ORDER BY 1;
--@ call pg
SELECT "Item Id", "Name" FROM "v_Quoted" ORDER BY 1;
--@ object v_strings view
CREATE VIEW v_strings AS SELECT id, CHAR_LENGTH(name) AS l, LOCATE('p', name) AS pp, SUBSTR(name, 1, 2) AS s2, LCASE(name) AS lo FROM items
--@ call mysql
SELECT * FROM v_strings ORDER BY id;
--@ call pg
SELECT * FROM v_strings ORDER BY id;
--@ object v_parts view
CREATE VIEW v_parts AS SELECT id, YEAR(created) AS y, MONTH(created) AS m, DATEDIFF(created, '2024-01-01') AS d FROM items
--@ call mysql
SELECT * FROM v_parts ORDER BY id;
--@ call pg
SELECT * FROM v_parts ORDER BY id;
--@ object v_escape view
CREATE VIEW v_escape AS SELECT id, CONCAT('it\'s ', "a", ' \\ b') AS s FROM items WHERE id = 1
--@ call mysql
SELECT * FROM v_escape;
--@ call pg
SELECT * FROM v_escape;
--@ object f_add function
CREATE FUNCTION f_add(a INT, b INT) RETURNS INT DETERMINISTIC RETURN a + b
--@ call mysql
SELECT f_add(2, 3);
--@ call pg
SELECT f_add(2, 3);
--@ object f_tag function
CREATE FUNCTION f_tag(s VARCHAR(20) CHARSET utf8mb4 COLLATE utf8mb4_general_ci, n INT) RETURNS varchar(30) CHARSET utf8mb4 COLLATE utf8mb4_general_ci DETERMINISTIC RETURN CONCAT(s, '-', n)
--@ call mysql
SELECT f_tag('ab', 7);
--@ call pg
SELECT f_tag('ab', 7);
--@ object f_grade function
CREATE FUNCTION f_grade(x INT) RETURNS VARCHAR(10) DETERMINISTIC
BEGIN
  -- grades by score
  IF x >= 90 THEN
    RETURN 'A';
  ELSEIF x >= 50 THEN
    RETURN 'B';
  ELSE
    RETURN 'C';
  END IF;
END
--@ call mysql
SELECT f_grade(95), f_grade(60), f_grade(10);
--@ call pg
SELECT f_grade(95), f_grade(60), f_grade(10);
--@ object f_loop function
CREATE FUNCTION f_loop(n INT) RETURNS INT DETERMINISTIC
BEGIN
  DECLARE i INT DEFAULT 0;
  DECLARE total INT DEFAULT 0;
  lp: LOOP
    SET i = i + 1;
    IF i > n THEN
      LEAVE lp;
    END IF;
    IF i % 2 = 0 THEN
      ITERATE lp;
    END IF;
    SET total = total + i;
  END LOOP lp;
  RETURN total;
END
--@ call mysql
SELECT f_loop(10);
--@ call pg
SELECT f_loop(10);
--@ object f_while function
CREATE FUNCTION f_while(n INT) RETURNS INT DETERMINISTIC
BEGIN
  DECLARE f INT DEFAULT 1;
  WHILE n > 1 DO
    SET f = f * n;
    SET n = n - 1;
  END WHILE;
  RETURN f;
END
--@ call mysql
SELECT f_while(6);
--@ call pg
SELECT f_while(6);
--@ object f_repeat function
CREATE FUNCTION f_repeat(n INT) RETURNS INT DETERMINISTIC
BEGIN
  DECLARE s INT DEFAULT 0;
  DECLARE i INT DEFAULT 1;
  REPEAT
    SET s = s + i * i, i = i + 1;
  UNTIL i > n END REPEAT;
  RETURN s;
END
--@ call mysql
SELECT f_repeat(4);
--@ call pg
SELECT f_repeat(4);
--@ object f_cursor function
CREATE FUNCTION f_cursor() RETURNS INT READS SQL DATA
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v INT;
  DECLARE total INT DEFAULT 0;
  DECLARE c CURSOR FOR SELECT qty FROM items ORDER BY id;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  OPEN c;
  read_loop: LOOP
    FETCH c INTO v;
    IF done = 1 THEN
      LEAVE read_loop;
    END IF;
    SET total = total + IFNULL(v, 0);
  END LOOP;
  CLOSE c;
  RETURN total;
END
--@ call mysql
SELECT f_cursor();
--@ call pg
SELECT f_cursor();
--@ object f_checked function
CREATE FUNCTION f_checked(x INT) RETURNS INT DETERMINISTIC
BEGIN
  IF x < 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'negative value';
  END IF;
  RETURN x * 10;
END
--@ call mysql
SELECT f_checked(5);
--@ call pg
SELECT f_checked(5);
--@ object f_safe_insert function
CREATE FUNCTION f_safe_insert(k INT) RETURNS INT MODIFIES SQL DATA
BEGIN
  DECLARE EXIT HANDLER FOR 1062 RETURN -1;
  INSERT INTO tagged (id, note) VALUES (k, 'first');
  RETURN 1;
END
--@ call mysql
SELECT f_safe_insert(7), f_safe_insert(7);
--@ call pg
SELECT f_safe_insert(7), f_safe_insert(7);
--@ object f_concat function
CREATE FUNCTION f_concat(a VARCHAR(20), b VARCHAR(20)) RETURNS VARCHAR(60) DETERMINISTIC
BEGIN
  RETURN CONCAT(a, '-', IFNULL(b, 'none'));
END
--@ call mysql
SELECT f_concat('x', NULL), f_concat('x', 'y');
--@ call pg
SELECT f_concat('x', NULL), f_concat('x', 'y');
--@ object f_day function
CREATE FUNCTION f_day(d DATE) RETURNS VARCHAR(20) DETERMINISTIC
RETURN DATE_FORMAT(d, '%Y-%m-%d')
--@ call mysql
SELECT f_day('2024-07-04');
--@ call pg
SELECT f_day('2024-07-04');
--@ object f_count function
CREATE FUNCTION f_count(min_qty INT) RETURNS BIGINT READS SQL DATA
BEGIN
  DECLARE n BIGINT;
  SELECT COUNT(*) INTO n FROM items WHERE qty >= min_qty;
  RETURN n;
END
--@ call mysql
SELECT f_count(3);
--@ call pg
SELECT f_count(3);
--@ object f_cast function
CREATE FUNCTION f_cast(s VARCHAR(10)) RETURNS INT DETERMINISTIC
RETURN CAST(s AS SIGNED) + 1
--@ call mysql
SELECT f_cast('41');
--@ call pg
SELECT f_cast('41');
--@ object f_case function
CREATE FUNCTION f_case(x INT) RETURNS VARCHAR(10) DETERMINISTIC
BEGIN
  DECLARE r VARCHAR(10);
  CASE x
    WHEN 1 THEN SET r = 'one';
    WHEN 2 THEN SET r = 'two';
    ELSE SET r = 'many';
  END CASE;
  RETURN r;
END
--@ call mysql
SELECT f_case(1), f_case(2), f_case(9);
--@ call pg
SELECT f_case(1), f_case(2), f_case(9);
--@ object f_div function
CREATE FUNCTION f_div(a INT, b INT) RETURNS INT DETERMINISTIC
RETURN a DIV b + a MOD b
--@ call mysql
SELECT f_div(17, 5);
--@ call pg
SELECT f_div(17, 5);
--@ object f_price function
CREATE FUNCTION f_price(item INT) RETURNS DECIMAL(10,2) READS SQL DATA
BEGIN
  DECLARE p DECIMAL(10,2);
  SELECT price INTO p FROM items WHERE id = item;
  RETURN IFNULL(p, 0) * 2;
END
--@ call mysql
SELECT f_price(1), f_price(3);
--@ call pg
SELECT f_price(1), f_price(3);
--@ object f_user_var function
CREATE FUNCTION f_user_var(x INT) RETURNS INT DETERMINISTIC
BEGIN
  SET @last_x = x;
  RETURN x + 1;
END
--@ call mysql
SELECT f_user_var(1);
--@ call pg
SELECT 2;
--@ object p_log procedure
CREATE PROCEDURE p_log(IN m VARCHAR(200), OUT new_id INT)
BEGIN
  INSERT INTO log_t (msg) VALUES (m);
  SET new_id = LAST_INSERT_ID();
END
--@ call mysql
CALL p_log('first', @id);
SELECT @id;
CALL p_log('second', @id);
SELECT @id;
SELECT id, msg FROM log_t ORDER BY id;
--@ call pg
CALL p_log('first', NULL);
CALL p_log('second', NULL);
SELECT id, msg FROM log_t ORDER BY id;
--@ object p_adjust procedure
CREATE PROCEDURE p_adjust(sid INT, delta INT)
UPDATE stock SET qty = qty + delta WHERE id = sid
--@ call mysql
CALL p_adjust(1, 5);
SELECT id, qty FROM stock ORDER BY id;
--@ call pg
CALL p_adjust(1, 5);
SELECT id, qty FROM stock ORDER BY id;
--@ object p_rows procedure
CREATE PROCEDURE p_rows(IN lim INT, OUT changed INT)
BEGIN
  UPDATE stock SET note = 'seen' WHERE qty < lim;
  SET changed = ROW_COUNT();
END
--@ call mysql
CALL p_rows(25, @c);
SELECT @c;
--@ call pg
CALL p_rows(25, NULL);
--@ object p_early procedure
CREATE PROCEDURE p_early(IN x INT, INOUT y INT)
body: BEGIN
  SET y = 1;
  IF x > 0 THEN
    LEAVE body;
  END IF;
  SET y = 2;
END
--@ call mysql
CALL p_early(1, @y);
SELECT @y;
CALL p_early(0, @y);
SELECT @y;
--@ call pg
CALL p_early(1, NULL);
CALL p_early(0, NULL);
--@ object p_guarded procedure
CREATE PROCEDURE p_guarded(IN k INT, INOUT outcome VARCHAR(20))
BEGIN
  SET outcome = 'start';
  BEGIN
    DECLARE EXIT HANDLER FOR SQLSTATE '23000' SET outcome = 'duplicate';
    INSERT INTO tagged (id, note) VALUES (k, 'guarded');
    SET outcome = 'inserted';
  END;
END
--@ call mysql
CALL p_guarded(20, @o);
SELECT @o;
CALL p_guarded(20, @o);
SELECT @o;
--@ call pg
CALL p_guarded(20, NULL);
CALL p_guarded(20, NULL);
--@ object p_signal procedure
CREATE PROCEDURE p_signal(IN x INT, INOUT r INT)
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION SET r = -1;
  SET r = 0;
  IF x > 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'too big';
  END IF;
  SET r = x;
END
--@ call mysql
CALL p_signal(1, @r);
SELECT @r;
CALL p_signal(5, @r);
SELECT @r;
--@ call pg
CALL p_signal(1, NULL);
CALL p_signal(5, NULL);
--@ object p_nested_loops procedure
CREATE PROCEDURE p_nested_loops(IN n INT, OUT pairs INT)
BEGIN
  DECLARE i INT DEFAULT 0;
  DECLARE j INT;
  SET pairs = 0;
  outer_loop: WHILE i < n DO
    SET i = i + 1;
    SET j = 0;
    inner_loop: WHILE j < n DO
      SET j = j + 1;
      IF j > i THEN
        ITERATE outer_loop;
      END IF;
      SET pairs = pairs + 1;
    END WHILE inner_loop;
  END WHILE outer_loop;
END
--@ call mysql
CALL p_nested_loops(4, @p);
SELECT @p;
--@ call pg
CALL p_nested_loops(4, NULL);
--@ object p_continue_handler procedure
CREATE PROCEDURE p_continue_handler(IN k INT)
BEGIN
  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
  INSERT INTO scratch (id) VALUES (k);
  INSERT INTO scratch (id) VALUES (k);
END
--@ call mysql
CALL p_continue_handler(30);
SELECT id FROM scratch;
--@ call pg
CALL p_continue_handler(30);
SELECT id FROM scratch;
--@ object trg_tally trigger
-- ON DUPLICATE KEY UPDATE on a table of one unique key: the existing row's columns and VALUES()
CREATE TRIGGER trg_tally AFTER INSERT ON tally_in FOR EACH ROW
INSERT INTO tally (k, n, total) VALUES (NEW.k, 1, NEW.v)
  ON DUPLICATE KEY UPDATE n = COALESCE(n, 0) + 1, total = total + VALUES(total)
--@ call mysql
INSERT INTO tally_in VALUES (1, 1, 10), (2, 2, 5), (3, 1, 7);
SELECT k, n, total FROM tally ORDER BY k;
--@ call pg
INSERT INTO tally_in VALUES (1, 1, 10), (2, 2, 5), (3, 1, 7);
SELECT k, n, total FROM tally ORDER BY k;
--@ object trg_pair trigger
-- two unique keys: MySQL updates the row of whichever key conflicts, which no ON CONFLICT names
CREATE TRIGGER trg_pair AFTER INSERT ON pair_in FOR EACH ROW
INSERT INTO pair (id, code, n) VALUES (NEW.id, NEW.code, 1) ON DUPLICATE KEY UPDATE n = n + 1
--@ call mysql
INSERT INTO pair_in VALUES (1, 'a'), (2, 'a');
SELECT id, code, n FROM pair ORDER BY id;
--@ call pg
INSERT INTO pair_in VALUES (1, 'a'), (2, 'a');
SELECT id, code, n FROM pair ORDER BY id;
--@ object trg_flag trigger
-- a trigger row's numbers as truths, each tested against 0
CREATE TRIGGER trg_flag BEFORE INSERT ON flag_in FOR EACH ROW
BEGIN
  IF NEW.active AND NEW.qty THEN
    SET NEW.note = 'both';
  ELSEIF NOT NEW.active OR NEW.qty IS NULL THEN
    SET NEW.note = 'off';
  END IF;
END
--@ call mysql
INSERT INTO flag_in (id, active, qty) VALUES (1, 1, 2), (2, 0, 3), (3, 1, 0), (4, 1, NULL);
SELECT id, note FROM flag_in ORDER BY id;
--@ call pg
INSERT INTO flag_in (id, active, qty) VALUES (1, 1, 2), (2, 0, 3), (3, 1, 0), (4, 1, NULL);
SELECT id, note FROM flag_in ORDER BY id;
--@ object f_remember function
-- a user variable written for the session
CREATE FUNCTION f_remember(x INT) RETURNS INT DETERMINISTIC
BEGIN
  SET @remembered = x * 2;
  RETURN x + 1;
END
--@ call mysql
SELECT f_remember(4);
--@ call pg
SELECT f_remember(4);
--@ object trg_audit trigger
CREATE TRIGGER trg_audit AFTER INSERT ON items FOR EACH ROW
INSERT INTO audit (item_id, action) VALUES (NEW.id, 'INSERT')
--@ call mysql
INSERT INTO items (name, price, qty, created) VALUES ('kiwi', 3.00, 1, '2024-05-05');
SELECT item_id, action FROM audit ORDER BY id;
--@ call pg
INSERT INTO items (name, price, qty, created) VALUES ('kiwi', 3.00, 1, '2024-05-05');
SELECT item_id, action FROM audit ORDER BY id;
--@ object trg_note trigger
CREATE DEFINER=CURRENT_USER TRIGGER trg_note BEFORE UPDATE ON stock FOR EACH ROW
SET NEW.note = CONCAT('was ', OLD.qty)
--@ call mysql
UPDATE stock SET qty = 99 WHERE id = 2;
SELECT id, qty, note FROM stock ORDER BY id;
--@ call pg
UPDATE stock SET qty = 99 WHERE id = 2;
SELECT id, qty, note FROM stock ORDER BY id;
--@ object trg_tag trigger
CREATE TRIGGER trg_tag BEFORE INSERT ON tagged FOR EACH ROW
BEGIN
  IF NEW.note IS NULL THEN
    SET NEW.note = 'none';
  END IF;
  SET NEW.note = UPPER(NEW.note);
END
--@ call mysql
INSERT INTO tagged (id, note) VALUES (100, NULL), (101, 'abc');
SELECT id, note FROM tagged ORDER BY id;
--@ call pg
INSERT INTO tagged (id, note) VALUES (100, NULL), (101, 'abc');
SELECT id, note FROM tagged ORDER BY id;
--@ object trg_history trigger
CREATE TRIGGER trg_history AFTER UPDATE ON stock FOR EACH ROW
BEGIN
  IF NEW.qty <> OLD.qty THEN
    INSERT INTO history (stock_id, old_qty, new_qty) VALUES (OLD.id, OLD.qty, NEW.qty);
  END IF;
END
--@ call mysql
UPDATE stock SET qty = qty + 1;
SELECT stock_id, old_qty, new_qty FROM history ORDER BY stock_id, id;
--@ call pg
UPDATE stock SET qty = qty + 1;
SELECT stock_id, old_qty, new_qty FROM history ORDER BY stock_id, id;
--@ object trg_guard trigger
CREATE TRIGGER trg_guard BEFORE DELETE ON log_t FOR EACH ROW
guard: BEGIN
  IF OLD.msg <> 'first' THEN
    LEAVE guard;
  END IF;
  INSERT INTO audit (item_id, action) VALUES (OLD.id, 'DELETE');
END
--@ call mysql
DELETE FROM log_t;
SELECT item_id, action FROM audit ORDER BY id;
--@ call pg
DELETE FROM log_t;
SELECT item_id, action FROM audit ORDER BY id;
--@ object f_ratio function
CREATE FUNCTION f_ratio(v_units INT, v_lines INT) RETURNS DECIMAL(10,4) DETERMINISTIC
RETURN v_units / v_lines
--@ call mysql
SELECT f_ratio(8, 3), f_ratio(10, 4), f_ratio(-7, 2);
--@ call pg
SELECT f_ratio(8, 3), f_ratio(10, 4), f_ratio(-7, 2);
--@ object f_avg_lines function
CREATE FUNCTION f_avg_lines() RETURNS INT READS SQL DATA
BEGIN
  DECLARE v_units INT DEFAULT 0;
  DECLARE v_lines INT DEFAULT 0;
  SELECT SUM(qty), COUNT(*) INTO v_units, v_lines FROM items WHERE qty > 0;
  RETURN v_units / v_lines;
END
--@ call mysql
SELECT f_avg_lines();
--@ call pg
SELECT f_avg_lines();
--@ object v_share view
CREATE VIEW v_share AS SELECT id, qty / 4 AS quarter, price / 3 AS third, (qty / 4) / 2 AS eighth FROM items
--@ call mysql
SELECT * FROM v_share ORDER BY id;
--@ call pg
SELECT * FROM v_share ORDER BY id;
--@ object f_dates function
CREATE FUNCTION f_dates(d DATE) RETURNS VARCHAR(200) DETERMINISTIC
RETURN CONCAT_WS(' ', TO_DAYS(d), TIMESTAMPDIFF(DAY, '2024-01-01', d), TIMESTAMPDIFF(MONTH, '2023-11-15', d),
  TIMESTAMPDIFF(HOUR, d, '2024-03-01 12:30:00'), DATE_ADD(d, INTERVAL 3 DAY), DATE_SUB(d, INTERVAL 1 MONTH),
  DATE_ADD(d, INTERVAL 90 MINUTE), ADDDATE(d, INTERVAL 1 YEAR))
--@ call mysql
SELECT f_dates('2024-01-14'), f_dates('2024-02-29'), f_dates('2023-12-31');
--@ call pg
SELECT f_dates('2024-01-14'), f_dates('2024-02-29'), f_dates('2023-12-31');
--@ object f_pad function
CREATE FUNCTION f_pad(n INT) RETURNS VARCHAR(40) DETERMINISTIC
RETURN CONCAT(LPAD(n, 5, 0), '-', RPAD(n * 2, 4, 'x'), '-', REPEAT(n, 2), '-', REPLACE(n * 11, 1, 7))
--@ call mysql
SELECT f_pad(7), f_pad(12);
--@ call pg
SELECT f_pad(7), f_pad(12);
--@ object f_is_big function
CREATE FUNCTION f_is_big(n INT) RETURNS BOOLEAN DETERMINISTIC
RETURN n > 5
--@ call mysql
SELECT CASE WHEN f_is_big(9) THEN 'y' ELSE 'n' END, CASE WHEN f_is_big(1) THEN 'y' ELSE 'n' END;
--@ call pg
SELECT CASE WHEN f_is_big(9) THEN 'y' ELSE 'n' END, CASE WHEN f_is_big(1) THEN 'y' ELSE 'n' END;
--@ object v_no_price view
CREATE VIEW v_no_price AS SELECT id, name FROM items WHERE price <=> NULL OR qty <=> 0
--@ call mysql
SELECT * FROM v_no_price ORDER BY id;
--@ call pg
SELECT * FROM v_no_price ORDER BY id;
--@ object split_part function
CREATE FUNCTION split_part(s VARCHAR(100), n INT) RETURNS VARCHAR(100) DETERMINISTIC
RETURN SUBSTRING_INDEX(SUBSTRING_INDEX(s, ',', n), ',', -1)
--@ call mysql
SELECT split_part('a,b,c', 2);
--@ call pg
SELECT split_part('a,b,c', 2);
--@ object v_first_word view
CREATE VIEW v_first_word AS SELECT id, split_part(CONCAT(name, ',x'), 1) AS word FROM items
--@ call mysql
SELECT * FROM v_first_word ORDER BY id;
--@ call pg
SELECT * FROM v_first_word ORDER BY id;
--@ object p_resignal procedure
CREATE PROCEDURE p_resignal(IN k INT, INOUT outcome VARCHAR(40))
BEGIN
  DECLARE EXIT HANDLER FOR SQLSTATE '23000' SET outcome = CONCAT(outcome, ', duplicate');
  BEGIN
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
      SET outcome = 'inner';
      RESIGNAL;
    END;
    INSERT INTO scratch (id) VALUES (k);
  END;
  SET outcome = 'inserted';
END
--@ call mysql
CALL p_resignal(70, @o);
SELECT @o;
CALL p_resignal(70, @o);
SELECT @o;
--@ call pg
CALL p_resignal(70, NULL);
CALL p_resignal(70, NULL);
--@ object p_counted procedure
CREATE PROCEDURE p_counted(IN lim INT, INOUT changed INT)
BEGIN
  DECLARE found_none BOOLEAN DEFAULT FALSE;
  DECLARE n INT DEFAULT FALSE;
  UPDATE stock SET note = 'counted' WHERE qty > lim;
  GET DIAGNOSTICS n = ROW_COUNT;
  IF NOT n THEN
    SET found_none = TRUE;
  END IF;
  SET changed = IF(found_none, -1, n);
END
--@ call mysql
CALL p_counted(15, @c);
SELECT @c;
CALL p_counted(1000, @c);
SELECT @c;
--@ call pg
CALL p_counted(15, NULL);
CALL p_counted(1000, NULL);
--@ object v_text_parts view
CREATE VIEW v_text_parts AS SELECT id, SUBSTRING(name, 2, 3) AS mid3, SUBSTRING(name, -2) AS last2,
  SUBSTRING(name, id - 2, 2) AS moving, SUBSTRING(qty, 1, 1) AS digit, MID(name, 0, 2) AS none,
  SUBSTR(name, 2, id - 3) AS cut, IF(created < CURRENT_DATE(), 'past', 'future') AS era FROM items
--@ call mysql
SELECT * FROM v_text_parts ORDER BY id;
--@ call pg
SELECT * FROM v_text_parts ORDER BY id;
--@ object f_initials function
CREATE FUNCTION f_initials(s VARCHAR(50), n INT) RETURNS VARCHAR(50) DETERMINISTIC
BEGIN
  IF CURRENT_DATE() < '2000-01-01' THEN
    RETURN NULL;
  END IF;
  RETURN CONCAT(SUBSTRING(s, 1, 1), SUBSTRING(s, -n, n));
END
--@ call mysql
SELECT f_initials('apple', 2), f_initials('fig', 5), f_initials(NULL, 1);
--@ call pg
SELECT f_initials('apple', 2), f_initials('fig', 5), f_initials(NULL, 1);
--@ object p_keep_going procedure
CREATE PROCEDURE p_keep_going(IN k INT)
BEGIN
  DECLARE failures INT DEFAULT 0;
  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION SET failures = failures + 1;
  INSERT INTO scratch (id) VALUES (k);
  INSERT INTO scratch (id) VALUES (k);
  INSERT INTO scratch (id) VALUES (k + 1);
  INSERT INTO log_t (msg) VALUES (CONCAT('failures ', failures));
END
--@ call mysql
CALL p_keep_going(40);
SELECT id FROM scratch WHERE id >= 40 ORDER BY id;
SELECT msg FROM log_t ORDER BY id DESC LIMIT 1;
--@ call pg
CALL p_keep_going(40);
SELECT id FROM scratch WHERE id >= 40 ORDER BY id;
SELECT msg FROM log_t ORDER BY id DESC LIMIT 1;
