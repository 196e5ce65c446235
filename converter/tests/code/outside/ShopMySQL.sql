-- A small shop's schema as its MySQL developers write it, from the MariaDB 10.11 manual's forms
-- (stored functions and procedures, handlers, cursors, SIGNAL, triggers, views). The PostgreSQL
-- tables are the same tables as a PostgreSQL shop has them.
--@ setup mysql
CREATE TABLE customers (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100) NOT NULL,
  email VARCHAR(200), city VARCHAR(60), created_on DATE NOT NULL) ENGINE=InnoDB;
CREATE TABLE products (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, sku VARCHAR(20) NOT NULL,
  name VARCHAR(100) NOT NULL, category VARCHAR(30), price DECIMAL(10,2) NOT NULL, stock INT NOT NULL DEFAULT 0,
  active TINYINT(1) NOT NULL DEFAULT 1, UNIQUE KEY uq_sku (sku)) ENGINE=InnoDB;
CREATE TABLE orders (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, customer_id INT UNSIGNED NOT NULL,
  status VARCHAR(20) NOT NULL DEFAULT 'new', ordered_at DATETIME NOT NULL, total DECIMAL(12,2) NOT NULL DEFAULT 0,
  KEY ix_customer (customer_id), CONSTRAINT fk_order_customer FOREIGN KEY (customer_id) REFERENCES customers (id))
  ENGINE=InnoDB;
CREATE TABLE order_items (order_id INT UNSIGNED NOT NULL, product_id INT UNSIGNED NOT NULL, qty INT NOT NULL,
  unit_price DECIMAL(10,2) NOT NULL, PRIMARY KEY (order_id, product_id)) ENGINE=InnoDB;
CREATE TABLE stock_moves (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, product_id INT UNSIGNED NOT NULL,
  delta INT NOT NULL, reason VARCHAR(40)) ENGINE=InnoDB;
INSERT INTO customers (name, email, city, created_on) VALUES ('Alice Martin', 'Alice@Example.com', 'Lyon', '2023-01-10'),
  ('Bob Stone', 'bob@example.org', 'Leeds', '2023-03-02'), ('Chen Li', NULL, 'Lyon', '2023-06-20'),
  ('Dana Cruz', 'dana@example.net', NULL, '2024-01-05');
INSERT INTO products (sku, name, category, price, stock, active) VALUES ('BK-001', 'Garden Book', 'books', 12.50, 40, 1),
  ('BK-002', 'Cook Book', 'books', 18.00, 5, 1), ('TL-001', 'Spade', 'tools', 24.99, 8, 1),
  ('TL-002', 'Rake', 'tools', 15.75, 0, 0), ('PL-001', 'Tulip Bulbs', 'plants', 3.20, 250, 1);
INSERT INTO orders (customer_id, status, ordered_at) VALUES (1, 'paid', '2024-02-03 10:15:00'),
  (1, 'shipped', '2024-03-11 16:40:00'), (2, 'paid', '2024-03-12 09:05:00'), (3, 'new', '2024-04-01 12:00:00');
INSERT INTO order_items VALUES (1, 1, 2, 12.50), (1, 3, 1, 24.99), (2, 5, 20, 3.20), (3, 2, 1, 18.00),
  (3, 1, 1, 12.50), (4, 5, 3, 3.20);
UPDATE orders o SET total = (SELECT SUM(qty * unit_price) FROM order_items i WHERE i.order_id = o.id);
--@ setup pg
CREATE TABLE customers (id serial PRIMARY KEY, name varchar(100) NOT NULL, email varchar(200), city varchar(60),
  created_on date NOT NULL);
CREATE TABLE products (id serial PRIMARY KEY, sku varchar(20) NOT NULL UNIQUE, name varchar(100) NOT NULL,
  category varchar(30), price numeric(10,2) NOT NULL, stock integer NOT NULL DEFAULT 0, active smallint NOT NULL DEFAULT 1);
CREATE TABLE orders (id serial PRIMARY KEY, customer_id integer NOT NULL REFERENCES customers (id),
  status varchar(20) NOT NULL DEFAULT 'new', ordered_at timestamp NOT NULL, total numeric(12,2) NOT NULL DEFAULT 0);
CREATE TABLE order_items (order_id integer NOT NULL, product_id integer NOT NULL, qty integer NOT NULL,
  unit_price numeric(10,2) NOT NULL, PRIMARY KEY (order_id, product_id));
CREATE TABLE stock_moves (id serial PRIMARY KEY, product_id integer NOT NULL, delta integer NOT NULL,
  reason varchar(40));
INSERT INTO customers (name, email, city, created_on) VALUES ('Alice Martin', 'Alice@Example.com', 'Lyon', '2023-01-10'),
  ('Bob Stone', 'bob@example.org', 'Leeds', '2023-03-02'), ('Chen Li', NULL, 'Lyon', '2023-06-20'),
  ('Dana Cruz', 'dana@example.net', NULL, '2024-01-05');
INSERT INTO products (sku, name, category, price, stock, active) VALUES ('BK-001', 'Garden Book', 'books', 12.50, 40, 1),
  ('BK-002', 'Cook Book', 'books', 18.00, 5, 1), ('TL-001', 'Spade', 'tools', 24.99, 8, 1),
  ('TL-002', 'Rake', 'tools', 15.75, 0, 0), ('PL-001', 'Tulip Bulbs', 'plants', 3.20, 250, 1);
INSERT INTO orders (customer_id, status, ordered_at) VALUES (1, 'paid', '2024-02-03 10:15:00'),
  (1, 'shipped', '2024-03-11 16:40:00'), (2, 'paid', '2024-03-12 09:05:00'), (3, 'new', '2024-04-01 12:00:00');
INSERT INTO order_items VALUES (1, 1, 2, 12.50), (1, 3, 1, 24.99), (2, 5, 20, 3.20), (3, 2, 1, 18.00),
  (3, 1, 1, 12.50), (4, 5, 3, 3.20);
UPDATE orders SET total = (SELECT sum(qty * unit_price) FROM order_items WHERE order_id = orders.id);
--@ object v_order_lines view
CREATE VIEW v_order_lines AS
SELECT o.id AS order_id, c.name AS customer, p.name AS product, i.qty, i.unit_price,
       i.qty * i.unit_price AS line_total
FROM orders o
INNER JOIN customers c ON c.id = o.customer_id
INNER JOIN order_items i ON i.order_id = o.id
INNER JOIN products p ON p.id = i.product_id
--@ call mysql
SELECT * FROM v_order_lines ORDER BY order_id, product;
--@ call pg
SELECT * FROM v_order_lines ORDER BY order_id, product;
--@ object v_customer_summary view
CREATE VIEW v_customer_summary AS
SELECT c.id, c.name, COUNT(o.id) AS orders, IFNULL(SUM(o.total), 0) AS spent,
       MAX(o.ordered_at) AS last_order
FROM customers c
LEFT JOIN orders o ON o.customer_id = c.id
GROUP BY c.id, c.name
--@ call mysql
SELECT * FROM v_customer_summary ORDER BY id;
--@ call pg
SELECT * FROM v_customer_summary ORDER BY id;
--@ object v_product_sales view
CREATE VIEW v_product_sales AS
SELECT p.sku, p.name, IFNULL(SUM(i.qty), 0) AS units,
       RANK() OVER (ORDER BY IFNULL(SUM(i.qty), 0) DESC) AS sales_rank
FROM products p
LEFT JOIN order_items i ON i.product_id = p.id
GROUP BY p.sku, p.name
--@ call mysql
SELECT * FROM v_product_sales ORDER BY sales_rank, sku;
--@ call pg
SELECT * FROM v_product_sales ORDER BY sales_rank, sku;
--@ object v_stock_status view
CREATE VIEW v_stock_status AS
SELECT sku, stock,
       IF(active = 0, 'discontinued', CASE WHEN stock = 0 THEN 'out' WHEN stock < 10 THEN 'low' ELSE 'ok' END)
         AS status
FROM products
--@ call mysql
SELECT * FROM v_stock_status ORDER BY sku;
--@ call pg
SELECT * FROM v_stock_status ORDER BY sku;
--@ object v_monthly_revenue view
CREATE VIEW v_monthly_revenue AS
SELECT DATE_FORMAT(ordered_at, '%Y-%m') AS month, COUNT(*) AS orders, SUM(total) AS revenue
FROM orders
WHERE status <> 'cancelled'
GROUP BY DATE_FORMAT(ordered_at, '%Y-%m')
--@ call mysql
SELECT * FROM v_monthly_revenue ORDER BY month;
--@ call pg
SELECT * FROM v_monthly_revenue ORDER BY month;
--@ object v_customer_contacts view
CREATE VIEW v_customer_contacts AS
SELECT id,
       CONCAT(UPPER(LEFT(name, 1)), '. ', SUBSTRING_INDEX(name, ' ', -1)) AS short_name,
       LOWER(IFNULL(email, 'unknown')) AS email,
       CHAR_LENGTH(name) AS name_length
FROM customers
--@ call mysql
SELECT * FROM v_customer_contacts ORDER BY id;
--@ call pg
SELECT * FROM v_customer_contacts ORDER BY id;
--@ object order_total function
CREATE FUNCTION order_total(p_order INT) RETURNS DECIMAL(12,2)
READS SQL DATA
BEGIN
  DECLARE v_total DECIMAL(12,2);
  SELECT SUM(qty * unit_price) INTO v_total FROM order_items WHERE order_id = p_order;
  RETURN IFNULL(v_total, 0);
END
--@ call mysql
SELECT order_total(1), order_total(3), order_total(99);
--@ call pg
SELECT order_total(1), order_total(3), order_total(99);
--@ object discounted_price function
CREATE FUNCTION discounted_price(price DECIMAL(10,2), pct INT) RETURNS DECIMAL(10,2)
DETERMINISTIC
RETURN ROUND(price * (100 - pct) / 100, 2)
--@ call mysql
SELECT discounted_price(24.99, 15), discounted_price(10, 0), discounted_price(3, 33);
--@ call pg
SELECT discounted_price(24.99, 15), discounted_price(10, 0), discounted_price(3, 33);
--@ object customer_tier function
CREATE FUNCTION customer_tier(p_customer INT) RETURNS VARCHAR(10)
READS SQL DATA
BEGIN
  DECLARE spent DECIMAL(12,2);
  SELECT IFNULL(SUM(total), 0) INTO spent
  FROM orders
  WHERE customer_id = p_customer AND status IN ('paid', 'shipped');
  IF spent >= 100 THEN
    RETURN 'gold';
  ELSEIF spent >= 30 THEN
    RETURN 'silver';
  END IF;
  RETURN 'bronze';
END
--@ call mysql
SELECT id, customer_tier(id) FROM customers ORDER BY id;
--@ call pg
SELECT id, customer_tier(id) FROM customers ORDER BY id;
--@ object stock_value function
CREATE FUNCTION stock_value(p_category VARCHAR(30)) RETURNS DECIMAL(14,2)
READS SQL DATA
BEGIN
  DECLARE done INT DEFAULT FALSE;
  DECLARE v_price DECIMAL(10,2);
  DECLARE v_stock INT;
  DECLARE v_sum DECIMAL(14,2) DEFAULT 0;
  DECLARE cur CURSOR FOR SELECT price, stock FROM products WHERE category = p_category AND active = 1;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = TRUE;
  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_price, v_stock;
    IF done THEN
      LEAVE read_loop;
    END IF;
    SET v_sum = v_sum + v_price * v_stock;
  END LOOP;
  CLOSE cur;
  RETURN v_sum;
END
--@ call mysql
SELECT stock_value('books'), stock_value('tools'), stock_value('none');
--@ call pg
SELECT stock_value('books'), stock_value('tools'), stock_value('none');
--@ object make_sku function
CREATE FUNCTION make_sku(p_prefix VARCHAR(10), p_number INT) RETURNS VARCHAR(20)
DETERMINISTIC
RETURN CONCAT(UPPER(p_prefix), '-', LPAD(p_number, 3, '0'))
--@ call mysql
SELECT make_sku('bk', 7), make_sku('tl', 123);
--@ call pg
SELECT make_sku('bk', 7), make_sku('tl', 123);
--@ object days_since_last_order function
CREATE FUNCTION days_since_last_order(p_customer INT, p_on DATE) RETURNS INT
READS SQL DATA
BEGIN
  DECLARE v_last DATETIME;
  SELECT MAX(ordered_at) INTO v_last FROM orders WHERE customer_id = p_customer;
  RETURN DATEDIFF(p_on, v_last);
END
--@ call mysql
SELECT days_since_last_order(1, '2024-04-01'), days_since_last_order(4, '2024-04-01');
--@ call pg
SELECT days_since_last_order(1, '2024-04-01'), days_since_last_order(4, '2024-04-01');
--@ object in_stock function
CREATE FUNCTION in_stock(p_sku VARCHAR(20), p_qty INT) RETURNS BOOLEAN
READS SQL DATA
RETURN EXISTS (SELECT 1 FROM products WHERE sku = p_sku AND active = 1 AND stock >= p_qty)
--@ call mysql
SELECT CASE WHEN in_stock('BK-002', 5) THEN 'yes' ELSE 'no' END, CASE WHEN in_stock('BK-002', 6) THEN 'yes' ELSE 'no' END,
  CASE WHEN in_stock('TL-002', 0) THEN 'yes' ELSE 'no' END;
--@ call pg
SELECT CASE WHEN in_stock('BK-002', 5) THEN 'yes' ELSE 'no' END, CASE WHEN in_stock('BK-002', 6) THEN 'yes' ELSE 'no' END,
  CASE WHEN in_stock('TL-002', 0) THEN 'yes' ELSE 'no' END;
--@ object units_per_line function
CREATE FUNCTION units_per_line(p_order INT) RETURNS DECIMAL(10,4)
READS SQL DATA
BEGIN
  DECLARE v_units INT DEFAULT 0;
  DECLARE v_lines INT DEFAULT 0;
  SELECT IFNULL(SUM(qty), 0), COUNT(*) INTO v_units, v_lines FROM order_items WHERE order_id = p_order;
  IF v_lines = 0 THEN
    RETURN NULL;
  END IF;
  RETURN v_units / v_lines;
END
--@ call mysql
SELECT units_per_line(1), units_per_line(2), units_per_line(99);
--@ call pg
SELECT units_per_line(1), units_per_line(2), units_per_line(99);
--@ object order_age function
CREATE FUNCTION order_age(p_ordered DATETIME, p_on DATE) RETURNS VARCHAR(20)
DETERMINISTIC
BEGIN
  IF DATE_ADD(p_ordered, INTERVAL 30 DAY) >= p_on THEN
    RETURN 'recent';
  END IF;
  RETURN CONCAT(TIMESTAMPDIFF(MONTH, p_ordered, p_on), ' months');
END
--@ call mysql
SELECT id, order_age(ordered_at, '2024-04-15') FROM orders ORDER BY id;
--@ call pg
SELECT id, order_age(ordered_at, '2024-04-15') FROM orders ORDER BY id;
--@ object place_order procedure
CREATE PROCEDURE place_order(IN p_customer INT, IN p_sku VARCHAR(20), IN p_qty INT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_product INT;
  DECLARE v_price DECIMAL(10,2);
  DECLARE v_stock INT;
  DECLARE v_order INT;
  SELECT id, price, stock INTO v_product, v_price, v_stock FROM products WHERE sku = p_sku;
  IF v_product IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'unknown product';
  END IF;
  IF v_stock < p_qty THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not enough stock';
  END IF;
  INSERT INTO orders (customer_id, status, ordered_at) VALUES (p_customer, 'new', '2024-05-01 08:00:00');
  SET v_order = LAST_INSERT_ID();
  INSERT INTO order_items (order_id, product_id, qty, unit_price) VALUES (v_order, v_product, p_qty, v_price);
  UPDATE orders SET total = v_price * p_qty WHERE id = v_order;
  UPDATE products SET stock = stock - p_qty WHERE id = v_product;
END
--@ call mysql
CALL place_order(4, 'BK-002', 2);
SELECT customer_id, status, ordered_at, total FROM orders WHERE customer_id = 4;
SELECT sku, stock FROM products WHERE sku = 'BK-002';
--@ call pg
CALL place_order(4, 'BK-002', 2);
SELECT customer_id, status, ordered_at, total FROM orders WHERE customer_id = 4;
SELECT sku, stock FROM products WHERE sku = 'BK-002';
--@ object raise_prices procedure
CREATE PROCEDURE raise_prices(IN p_category VARCHAR(30), IN p_percent DECIMAL(5,2))
MODIFIES SQL DATA
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE products SET price = ROUND(price * (1 + p_percent / 100), 2)
  WHERE category = p_category AND active = 1;
  COMMIT;
END
--@ call mysql
CALL raise_prices('tools', 10);
SELECT sku, price FROM products ORDER BY sku;
--@ call pg
CALL raise_prices('tools', 10);
SELECT sku, price FROM products ORDER BY sku;
--@ object count_orders procedure
CREATE PROCEDURE count_orders(IN p_status VARCHAR(20), OUT p_count INT)
READS SQL DATA
SELECT COUNT(*) INTO p_count FROM orders WHERE status = p_status
--@ call mysql
CALL count_orders('paid', @n);
SELECT @n;
--@ call pg
CALL count_orders('paid', NULL);
--@ object products_stock_log trigger
CREATE TRIGGER products_stock_log AFTER UPDATE ON products
FOR EACH ROW
BEGIN
  IF NEW.stock <> OLD.stock THEN
    INSERT INTO stock_moves (product_id, delta, reason)
    VALUES (NEW.id, NEW.stock - OLD.stock, IF(NEW.stock > OLD.stock, 'restock', 'sale'));
  END IF;
END
--@ call mysql
UPDATE products SET stock = stock + 10 WHERE sku = 'TL-001';
UPDATE products SET stock = stock - 1 WHERE category = 'plants';
SELECT product_id, delta, reason FROM stock_moves ORDER BY id;
--@ call pg
UPDATE products SET stock = stock + 10 WHERE sku = 'TL-001';
UPDATE products SET stock = stock - 1 WHERE category = 'plants';
SELECT product_id, delta, reason FROM stock_moves ORDER BY id;
--@ object orders_normalize trigger
CREATE TRIGGER orders_normalize BEFORE INSERT ON orders
FOR EACH ROW
BEGIN
  SET NEW.status = LOWER(TRIM(NEW.status));
  IF NEW.status NOT IN ('new', 'paid', 'shipped', 'cancelled') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bad order status';
  END IF;
END
--@ call mysql
INSERT INTO orders (customer_id, status, ordered_at) VALUES (2, ' Shipped', '2024-04-02 10:00:00');
SELECT id, customer_id, status FROM orders ORDER BY id;
--@ call pg
INSERT INTO orders (customer_id, status, ordered_at) VALUES (2, ' Shipped', '2024-04-02 10:00:00');
SELECT id, customer_id, status FROM orders ORDER BY id;
