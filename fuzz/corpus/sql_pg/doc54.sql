
TRUNCATE bigtable, fattable RESTART IDENTITY;
