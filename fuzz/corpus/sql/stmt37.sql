SELECT a -- trailing comment
FROM t /* block
comment */ WHERE a < 5