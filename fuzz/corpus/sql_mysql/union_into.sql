DELIMITER //
CREATE PROCEDURE f_union_into(IN p_qty INT)
BEGIN
  DECLARE result VARCHAR(10);
  SELECT min(name)  FROM items WHERE qty >= p_qty
  UNION
  SELECT min(name) FROM items WHERE qty + 0 >= p_qty LIMIT 1 INTO result;
  (SELECT a FROM t) UNION ALL (SELECT b FROM u) ORDER BY 1 LIMIT 1 INTO result;
END
//
DELIMITER ;
