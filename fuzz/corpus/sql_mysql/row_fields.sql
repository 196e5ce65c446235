DELIMITER //
CREATE PROCEDURE f_item_pair(IN p_id INT)
mv_PROCEDURE: BEGIN
  DECLARE r ROW(name VARCHAR(50), qty INT, price DECIMAL(10,2));
  IF p_id < 0 THEN SELECT NULL AS name, NULL AS qty, NULL AS price; LEAVE mv_PROCEDURE; END IF;
  SELECT name, qty, price INTO r FROM items WHERE id = p_id;
  SELECT sum(qty) INTO r.qty FROM items;
  SELECT r.name AS name, r.qty AS qty, r.price AS price; LEAVE mv_PROCEDURE;
END
//
DELIMITER ;
