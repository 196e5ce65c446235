-- The sample database: a small bookshop in SQLite.
-- sqlite3 sample.db < sample.sql
PRAGMA foreign_keys = ON;

CREATE TABLE publishers (
    publisher_id INTEGER PRIMARY KEY,
    name VARCHAR(80) NOT NULL UNIQUE,
    city VARCHAR(60),
    founded DATE
);

CREATE TABLE authors (
    author_id INTEGER PRIMARY KEY,
    first_name VARCHAR(40) NOT NULL,
    last_name VARCHAR(60) NOT NULL,
    born DATE,
    country CHAR(2)
);
CREATE INDEX authors_name ON authors (last_name, first_name);

CREATE TABLE books (
    book_id INTEGER PRIMARY KEY,
    isbn CHAR(13) NOT NULL UNIQUE,
    title VARCHAR(200) NOT NULL,
    author_id INTEGER NOT NULL REFERENCES authors (author_id),
    publisher_id INTEGER REFERENCES publishers (publisher_id) ON DELETE SET NULL,
    published DATE,
    pages INTEGER CHECK (pages > 0),
    price DECIMAL(8, 2) NOT NULL DEFAULT 0,
    in_print BOOLEAN NOT NULL DEFAULT 1
);
CREATE INDEX books_author ON books (author_id);
CREATE INDEX books_publisher ON books (publisher_id);

CREATE TABLE customers (
    customer_id INTEGER PRIMARY KEY,
    name VARCHAR(80) NOT NULL,
    email VARCHAR(120) UNIQUE,
    city VARCHAR(60),
    joined TIMESTAMP NOT NULL,
    notes TEXT
);
CREATE INDEX customers_city ON customers (city);

CREATE TABLE orders (
    order_id INTEGER PRIMARY KEY,
    customer_id INTEGER NOT NULL REFERENCES customers (customer_id),
    ordered TIMESTAMP NOT NULL,
    shipped TIMESTAMP
);
CREATE INDEX orders_customer ON orders (customer_id);

CREATE TABLE order_items (
    order_id INTEGER NOT NULL REFERENCES orders (order_id) ON DELETE CASCADE,
    line_no INTEGER NOT NULL,
    book_id INTEGER NOT NULL REFERENCES books (book_id),
    quantity INTEGER NOT NULL CHECK (quantity > 0),
    unit_price DECIMAL(8, 2) NOT NULL,
    PRIMARY KEY (order_id, line_no)
);
CREATE INDEX order_items_book ON order_items (book_id);

INSERT INTO publishers (publisher_id, name, city, founded) VALUES
    (1, 'Northwind Press', 'London', '1921-03-01'),
    (2, 'Édition Lumière', 'Paris', '1954-09-15'),
    (3, 'Müller & Söhne', 'Zürich', '1888-01-10'),
    (4, 'Wydawnictwo Łódź', 'Łódź', '1990-06-30'),
    (5, '東京書房', '東京', '1946-11-03'),
    (6, 'O''Reilly Street Books', 'Dublin', NULL);

INSERT INTO authors (author_id, first_name, last_name, born, country) VALUES
    (1, 'Ana', 'García', '1961-02-14', 'ES'),
    (2, 'Jörg', 'Schäfer', '1970-07-01', 'DE'),
    (3, 'Zoë', 'Brontë', '1955-12-24', 'GB'),
    (4, 'Søren', 'Ødegård', '1982-05-05', 'DK'),
    (5, 'Haruki', '村上', '1949-01-12', 'JP'),
    (6, 'Agnieszka', 'Wiśniewska', '1977-08-19', 'PL'),
    (7, 'Seán', 'O''Connor', '1966-03-17', 'IE'),
    (8, 'François', 'Lefèvre', NULL, 'FR');

-- 120 books, 60 customers, 200 orders and about 400 order lines, made by counting.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120)
INSERT INTO books (book_id, isbn, title, author_id, publisher_id, published, pages, price, in_print)
SELECT i,
       printf('978%010d', i * 7919),
       CASE i % 5
           WHEN 0 THEN 'Über das Lesen, Band ' || i
           WHEN 1 THEN 'The Art of Tables, vol. ' || i
           WHEN 2 THEN 'Les Données n° ' || i
           WHEN 3 THEN 'Historia de la Base ' || i
           ELSE 'Ночь и день ' || i
       END,
       1 + i % 8,
       CASE WHEN i % 11 = 0 THEN NULL ELSE 1 + i % 6 END,
       date('1990-01-01', '+' || (i * 97) || ' days'),
       80 + (i * 37) % 900,
       round(4.99 + (i * 13 % 5000) / 100.0, 2),
       i % 9 <> 0
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
INSERT INTO customers (customer_id, name, email, city, joined, notes)
SELECT i,
       CASE i % 4 WHEN 0 THEN 'Kunde ' WHEN 1 THEN 'Customer ' WHEN 2 THEN 'Client ' ELSE 'Cliente ' END || i,
       CASE WHEN i % 10 = 0 THEN NULL ELSE 'customer' || i || '@example.org' END,
       CASE i % 6 WHEN 0 THEN 'Zürich' WHEN 1 THEN 'Kraków' WHEN 2 THEN 'São Paulo'
                  WHEN 3 THEN 'Reykjavík' WHEN 4 THEN '大阪' ELSE NULL END,
       datetime('2015-01-01 09:00:00', '+' || (i * 19) || ' days', '+' || (i * 7) || ' minutes'),
       CASE i % 7 WHEN 0 THEN 'Prefers "hardcover"; ships to P.O. box' WHEN 1 THEN '' ELSE NULL END
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
INSERT INTO orders (order_id, customer_id, ordered, shipped)
SELECT i,
       1 + (i * 17) % 60,
       datetime('2020-01-01 10:00:00', '+' || (i * 3) || ' days', '+' || (i * 41) || ' minutes'),
       CASE WHEN i % 8 = 0 THEN NULL
            ELSE datetime('2020-01-03 16:30:00', '+' || (i * 3) || ' days') END
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200),
     l(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM l WHERE j < 3)
INSERT INTO order_items (order_id, line_no, book_id, quantity, unit_price)
SELECT i, j, 1 + (i * 7 + j * 31) % 120, 1 + (i + j) % 4,
       (SELECT price FROM books WHERE book_id = 1 + (i * 7 + j * 31) % 120)
FROM n JOIN l ON j <= 1 + i % 3;
