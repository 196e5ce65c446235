SELECT a /* <b> & 'c' */ FROM t -- tail
WHERE x = 1;
