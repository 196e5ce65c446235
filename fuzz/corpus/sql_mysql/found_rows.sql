DELIMITER //
CREATE FUNCTION f_found_after(p_qty INT) RETURNS TEXT
mv_FUNCTION: BEGIN
  DECLARE t TEXT DEFAULT '';
  SET @mv_found = (SELECT COUNT(*) FROM (SELECT * FROM (SELECT * FROM items WHERE qty >= p_qty
) mv_q LIMIT 18446744073709551615) mv_rows);
  IF (@mv_found > 0) THEN SET t = 'some'; ELSE SET t = 'none'; END IF;
  RETURN t;
END
//
DELIMITER ;
