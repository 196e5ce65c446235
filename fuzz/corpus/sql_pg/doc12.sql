
UPDATE my_table SET a = 5;
