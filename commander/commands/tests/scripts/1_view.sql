CREATE VIEW customers_v AS
  SELECT id, name FROM customers WHERE active;
