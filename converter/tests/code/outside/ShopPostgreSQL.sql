-- A small shop's schema as its PostgreSQL developers write it, from the PostgreSQL 15 manual's
-- forms (postgresql-doc-15): views, SQL and PL/pgSQL functions, procedures and trigger functions
-- over customers, products and orders. The MySQL tables are the same tables as a MySQL shop has them.
--@ setup pg
CREATE TABLE customers (id serial PRIMARY KEY, name varchar(100) NOT NULL, email varchar(200), city varchar(60),
  created_on date NOT NULL);
CREATE TABLE products (id serial PRIMARY KEY, sku varchar(20) NOT NULL UNIQUE, name varchar(100) NOT NULL,
  category varchar(30), price numeric(10,2) NOT NULL, stock integer NOT NULL DEFAULT 0,
  active boolean NOT NULL DEFAULT true);
CREATE TABLE orders (id serial PRIMARY KEY, customer_id integer NOT NULL REFERENCES customers (id),
  status varchar(20) NOT NULL DEFAULT 'new', ordered_at timestamp NOT NULL, total numeric(12,2) NOT NULL DEFAULT 0);
CREATE TABLE order_items (order_id integer NOT NULL REFERENCES orders (id),
  product_id integer NOT NULL REFERENCES products (id), qty integer NOT NULL, unit_price numeric(10,2) NOT NULL,
  PRIMARY KEY (order_id, product_id));
CREATE TABLE stock_moves (id serial PRIMARY KEY, product_id integer NOT NULL, delta integer NOT NULL,
  reason varchar(40));
INSERT INTO customers (name, email, city, created_on) VALUES ('Alice Martin', 'Alice@Example.com', 'Lyon', '2023-01-10'),
  ('Bob Stone', 'bob@example.org', 'Leeds', '2023-03-02'), ('Chen Li', NULL, 'Lyon', '2023-06-20'),
  ('Dana Cruz', 'dana@example.net', NULL, '2024-01-05');
INSERT INTO products (sku, name, category, price, stock, active) VALUES ('BK-001', 'Garden Book', 'books', 12.50, 40, true),
  ('BK-002', 'Cook Book', 'books', 18.00, 5, true), ('TL-001', 'Spade', 'tools', 24.99, 8, true),
  ('TL-002', 'Rake', 'tools', 15.75, 0, false), ('PL-001', 'Tulip Bulbs', 'plants', 3.20, 250, true);
INSERT INTO orders (customer_id, status, ordered_at) VALUES (1, 'paid', '2024-02-03 10:15:00'),
  (1, 'shipped', '2024-03-11 16:40:00'), (2, 'paid', '2024-03-12 09:05:00'), (3, 'new', '2024-04-01 12:00:00');
INSERT INTO order_items VALUES (1, 1, 2, 12.50), (1, 3, 1, 24.99), (2, 5, 20, 3.20), (3, 2, 1, 18.00),
  (3, 1, 1, 12.50), (4, 5, 3, 3.20);
UPDATE orders SET total = (SELECT sum(qty * unit_price) FROM order_items WHERE order_id = orders.id);
--@ setup mysql
CREATE TABLE customers (id int AUTO_INCREMENT PRIMARY KEY, name varchar(100) NOT NULL, email varchar(200),
  city varchar(60), created_on date NOT NULL);
CREATE TABLE products (id int AUTO_INCREMENT PRIMARY KEY, sku varchar(20) NOT NULL UNIQUE, name varchar(100) NOT NULL,
  category varchar(30), price decimal(10,2) NOT NULL, stock int NOT NULL DEFAULT 0,
  active boolean NOT NULL DEFAULT true);
CREATE TABLE orders (id int AUTO_INCREMENT PRIMARY KEY, customer_id int NOT NULL REFERENCES customers (id),
  status varchar(20) NOT NULL DEFAULT 'new', ordered_at datetime NOT NULL, total decimal(12,2) NOT NULL DEFAULT 0);
CREATE TABLE order_items (order_id int NOT NULL, product_id int NOT NULL, qty int NOT NULL,
  unit_price decimal(10,2) NOT NULL, PRIMARY KEY (order_id, product_id));
CREATE TABLE stock_moves (id int AUTO_INCREMENT PRIMARY KEY, product_id int NOT NULL, delta int NOT NULL,
  reason varchar(40));
INSERT INTO customers (name, email, city, created_on) VALUES ('Alice Martin', 'Alice@Example.com', 'Lyon', '2023-01-10'),
  ('Bob Stone', 'bob@example.org', 'Leeds', '2023-03-02'), ('Chen Li', NULL, 'Lyon', '2023-06-20'),
  ('Dana Cruz', 'dana@example.net', NULL, '2024-01-05');
INSERT INTO products (sku, name, category, price, stock, active) VALUES ('BK-001', 'Garden Book', 'books', 12.50, 40, true),
  ('BK-002', 'Cook Book', 'books', 18.00, 5, true), ('TL-001', 'Spade', 'tools', 24.99, 8, true),
  ('TL-002', 'Rake', 'tools', 15.75, 0, false), ('PL-001', 'Tulip Bulbs', 'plants', 3.20, 250, true);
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
JOIN customers c ON c.id = o.customer_id
JOIN order_items i ON i.order_id = o.id
JOIN products p ON p.id = i.product_id;
--@ call pg
SELECT * FROM v_order_lines ORDER BY order_id, product;
--@ call mysql
SELECT * FROM v_order_lines ORDER BY order_id, product;
--@ object v_customer_summary view
CREATE VIEW v_customer_summary AS
SELECT c.id, c.name, count(o.id) AS orders, coalesce(sum(o.total), 0) AS spent,
       max(o.ordered_at) AS last_order
FROM customers c
LEFT JOIN orders o ON o.customer_id = c.id
GROUP BY c.id, c.name;
--@ call pg
SELECT * FROM v_customer_summary ORDER BY id;
--@ call mysql
SELECT * FROM v_customer_summary ORDER BY id;
--@ object v_product_sales view
CREATE VIEW v_product_sales AS
SELECT p.sku, p.name, coalesce(sum(i.qty), 0) AS units,
       rank() OVER (ORDER BY coalesce(sum(i.qty), 0) DESC) AS sales_rank
FROM products p
LEFT JOIN order_items i ON i.product_id = p.id
GROUP BY p.sku, p.name;
--@ call pg
SELECT * FROM v_product_sales ORDER BY sales_rank, sku;
--@ call mysql
SELECT * FROM v_product_sales ORDER BY sales_rank, sku;
--@ object v_stock_status view
CREATE VIEW v_stock_status AS
SELECT sku, stock,
       CASE
           WHEN NOT active THEN 'discontinued'
           WHEN stock = 0 THEN 'out'
           WHEN stock < 10 THEN 'low'
           ELSE 'ok'
       END AS status
FROM products;
--@ call pg
SELECT * FROM v_stock_status ORDER BY sku;
--@ call mysql
SELECT * FROM v_stock_status ORDER BY sku;
--@ object v_monthly_revenue view
CREATE VIEW v_monthly_revenue AS
SELECT to_char(ordered_at, 'YYYY-MM') AS month, count(*) AS orders, sum(total) AS revenue
FROM orders
WHERE status <> 'cancelled'
GROUP BY to_char(ordered_at, 'YYYY-MM');
--@ call pg
SELECT * FROM v_monthly_revenue ORDER BY month;
--@ call mysql
SELECT * FROM v_monthly_revenue ORDER BY month;
--@ object v_customer_contacts view
CREATE VIEW v_customer_contacts AS
SELECT id,
       upper(substring(name FROM 1 FOR 1)) || '. ' || split_part(name, ' ', 2) AS short_name,
       lower(coalesce(email, 'unknown')) AS email,
       length(name) AS name_length
FROM customers;
--@ call pg
SELECT * FROM v_customer_contacts ORDER BY id;
--@ call mysql
SELECT * FROM v_customer_contacts ORDER BY id;
--@ object order_total function
CREATE FUNCTION order_total(p_order integer) RETURNS numeric AS $$
DECLARE
    v_total numeric;
BEGIN
    SELECT sum(qty * unit_price) INTO v_total FROM order_items WHERE order_id = p_order;
    RETURN coalesce(v_total, 0);
END;
$$ LANGUAGE plpgsql STABLE;
--@ call pg
SELECT order_total(1), order_total(3), order_total(99);
--@ call mysql
SELECT order_total(1), order_total(3), order_total(99);
--@ object discounted_price function
CREATE FUNCTION discounted_price(price numeric, percent integer) RETURNS numeric AS $$
    SELECT round(price * (100 - percent) / 100, 2);
$$ LANGUAGE SQL IMMUTABLE;
--@ call pg
SELECT discounted_price(24.99, 15), discounted_price(10, 0), discounted_price(3, 33);
--@ call mysql
SELECT discounted_price(24.99, 15), discounted_price(10, 0), discounted_price(3, 33);
--@ object customer_tier function
CREATE FUNCTION customer_tier(p_customer integer) RETURNS varchar AS $$
DECLARE
    spent numeric;
BEGIN
    SELECT coalesce(sum(total), 0) INTO spent
    FROM orders
    WHERE customer_id = p_customer AND status IN ('paid', 'shipped');
    IF spent >= 100 THEN
        RETURN 'gold';
    ELSIF spent >= 30 THEN
        RETURN 'silver';
    ELSE
        RETURN 'bronze';
    END IF;
END;
$$ LANGUAGE plpgsql STABLE;
--@ call pg
SELECT id, customer_tier(id) FROM customers ORDER BY id;
--@ call mysql
SELECT id, customer_tier(id) FROM customers ORDER BY id;
--@ object stock_value function
CREATE FUNCTION stock_value(p_category varchar) RETURNS numeric AS $$
DECLARE
    r record;
    v_sum numeric := 0;
BEGIN
    FOR r IN SELECT price, stock FROM products WHERE category = p_category AND active LOOP
        v_sum := v_sum + r.price * r.stock;
    END LOOP;
    RETURN v_sum;
END;
$$ LANGUAGE plpgsql STABLE;
--@ call pg
SELECT stock_value('books'), stock_value('tools'), stock_value('none');
--@ call mysql
SELECT stock_value('books'), stock_value('tools'), stock_value('none');
--@ object make_sku function
CREATE FUNCTION make_sku(p_prefix text, p_number integer) RETURNS text AS $$
BEGIN
    RETURN upper(p_prefix) || '-' || lpad(p_number::text, 3, '0');
END;
$$ LANGUAGE plpgsql IMMUTABLE;
--@ call pg
SELECT make_sku('bk', 7), make_sku('tl', 123);
--@ call mysql
SELECT make_sku('bk', 7), make_sku('tl', 123);
--@ object days_since_last_order function
CREATE FUNCTION days_since_last_order(p_customer integer, p_on date) RETURNS integer AS $$
DECLARE
    v_last timestamp;
BEGIN
    SELECT max(ordered_at) INTO v_last FROM orders WHERE customer_id = p_customer;
    IF v_last IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN p_on - v_last::date;
END;
$$ LANGUAGE plpgsql STABLE;
--@ call pg
SELECT days_since_last_order(1, '2024-04-01'), days_since_last_order(4, '2024-04-01');
--@ call mysql
SELECT days_since_last_order(1, '2024-04-01'), days_since_last_order(4, '2024-04-01');
--@ object in_stock function
CREATE FUNCTION in_stock(p_sku varchar, p_qty integer) RETURNS boolean AS $$
    SELECT EXISTS (SELECT 1 FROM products WHERE sku = p_sku AND active AND stock >= p_qty);
$$ LANGUAGE SQL STABLE;
--@ call pg
SELECT CASE WHEN in_stock('BK-002', 5) THEN 'yes' ELSE 'no' END, CASE WHEN in_stock('BK-002', 6) THEN 'yes' ELSE 'no' END,
  CASE WHEN in_stock('TL-002', 0) THEN 'yes' ELSE 'no' END;
--@ call mysql
SELECT CASE WHEN in_stock('BK-002', 5) THEN 'yes' ELSE 'no' END, CASE WHEN in_stock('BK-002', 6) THEN 'yes' ELSE 'no' END,
  CASE WHEN in_stock('TL-002', 0) THEN 'yes' ELSE 'no' END;
--@ object top_customers function
CREATE FUNCTION top_customers(p_limit integer)
RETURNS TABLE (customer_name varchar, spent numeric) AS $$
    SELECT c.name, sum(o.total)
    FROM customers c
    JOIN orders o ON o.customer_id = c.id
    GROUP BY c.name
    ORDER BY sum(o.total) DESC
    LIMIT p_limit;
$$ LANGUAGE SQL STABLE;
--@ call pg
SELECT * FROM top_customers(2);
--@ call mysql
CALL top_customers(2);
--@ object reorder_quantity function
CREATE FUNCTION reorder_quantity(p_stock integer, p_target integer, p_pack integer) RETURNS integer AS $$
DECLARE
    v_qty integer := 0;
BEGIN
    << packs >>
    LOOP
        EXIT packs WHEN p_stock + v_qty >= p_target;
        v_qty := v_qty + p_pack;
    END LOOP packs;
    RETURN v_qty;
END;
$$ LANGUAGE plpgsql IMMUTABLE;
--@ call pg
SELECT reorder_quantity(3, 20, 6), reorder_quantity(25, 20, 6), reorder_quantity(0, 12, 12);
--@ call mysql
SELECT reorder_quantity(3, 20, 6), reorder_quantity(25, 20, 6), reorder_quantity(0, 12, 12);
--@ object average_item_price function
CREATE FUNCTION average_item_price(p_order integer) RETURNS numeric AS $$
DECLARE
    v_sum numeric;
    v_units integer;
BEGIN
    SELECT coalesce(sum(qty * unit_price), 0), coalesce(sum(qty), 0) INTO v_sum, v_units
    FROM order_items
    WHERE order_id = p_order;
    RETURN round(v_sum / v_units, 2);
EXCEPTION
    WHEN division_by_zero THEN
        RETURN 0;
END;
$$ LANGUAGE plpgsql STABLE;
--@ call pg
SELECT average_item_price(1), average_item_price(3), average_item_price(99);
--@ call mysql
SELECT average_item_price(1), average_item_price(3), average_item_price(99);
--@ object place_order procedure
CREATE PROCEDURE place_order(p_customer integer, p_sku varchar, p_qty integer)
LANGUAGE plpgsql
AS $$
DECLARE
    v_product integer;
    v_price numeric(10,2);
    v_stock integer;
    v_order integer;
BEGIN
    SELECT id, price, stock INTO v_product, v_price, v_stock FROM products WHERE sku = p_sku;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'unknown product %', p_sku;
    END IF;
    IF v_stock < p_qty THEN
        RAISE EXCEPTION 'only % left of %', v_stock, p_sku;
    END IF;
    INSERT INTO orders (customer_id, status, ordered_at)
    VALUES (p_customer, 'new', timestamp '2024-05-01 08:00:00')
    RETURNING id INTO v_order;
    INSERT INTO order_items (order_id, product_id, qty, unit_price) VALUES (v_order, v_product, p_qty, v_price);
    UPDATE orders SET total = v_price * p_qty WHERE id = v_order;
    UPDATE products SET stock = stock - p_qty WHERE id = v_product;
END;
$$;
--@ call pg
CALL place_order(4, 'BK-002', 2);
SELECT customer_id, status, ordered_at, total FROM orders WHERE customer_id = 4;
SELECT sku, stock FROM products WHERE sku = 'BK-002';
--@ call mysql
CALL place_order(4, 'BK-002', 2);
SELECT customer_id, status, ordered_at, total FROM orders WHERE customer_id = 4;
SELECT sku, stock FROM products WHERE sku = 'BK-002';
--@ object raise_prices procedure
CREATE PROCEDURE raise_prices(p_category varchar, p_percent numeric)
LANGUAGE plpgsql
AS $$
BEGIN
    UPDATE products SET price = round(price * (1 + p_percent / 100), 2)
    WHERE category = p_category AND active;
    COMMIT;
END;
$$;
--@ call pg
CALL raise_prices('tools', 10);
SELECT sku, price FROM products ORDER BY sku;
--@ call mysql
CALL raise_prices('tools', 10);
SELECT sku, price FROM products ORDER BY sku;
--@ object log_stock_change trigger
CREATE FUNCTION log_stock_change() RETURNS trigger AS $$
BEGIN
    IF NEW.stock <> OLD.stock THEN
        INSERT INTO stock_moves (product_id, delta, reason)
        VALUES (NEW.id, NEW.stock - OLD.stock,
                CASE WHEN NEW.stock > OLD.stock THEN 'restock' ELSE 'sale' END);
    END IF;
    RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER products_stock_log AFTER UPDATE ON products
    FOR EACH ROW EXECUTE FUNCTION log_stock_change();
--@ call pg
UPDATE products SET stock = stock + 10 WHERE sku = 'TL-001';
UPDATE products SET stock = stock - 1 WHERE category = 'plants';
SELECT product_id, delta, reason FROM stock_moves ORDER BY id;
--@ call mysql
UPDATE products SET stock = stock + 10 WHERE sku = 'TL-001';
UPDATE products SET stock = stock - 1 WHERE category = 'plants';
SELECT product_id, delta, reason FROM stock_moves ORDER BY id;
--@ object normalize_order trigger
CREATE FUNCTION normalize_order() RETURNS trigger AS $$
BEGIN
    NEW.status := lower(trim(NEW.status));
    IF NEW.status NOT IN ('new', 'paid', 'shipped', 'cancelled') THEN
        RAISE EXCEPTION 'bad order status: %', NEW.status;
    END IF;
    RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER orders_normalize BEFORE INSERT OR UPDATE ON orders
    FOR EACH ROW EXECUTE FUNCTION normalize_order();
--@ call pg
UPDATE orders SET status = '  PAID ' WHERE id = 4;
INSERT INTO orders (customer_id, status, ordered_at) VALUES (2, 'Shipped', '2024-04-02 10:00:00');
SELECT id, customer_id, status FROM orders ORDER BY id;
--@ call mysql
UPDATE orders SET status = '  PAID ' WHERE id = 4;
INSERT INTO orders (customer_id, status, ordered_at) VALUES (2, 'Shipped', '2024-04-02 10:00:00');
SELECT id, customer_id, status FROM orders ORDER BY id;
