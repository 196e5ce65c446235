select hex(column_add(column_create(1, 1212 as integer), 1, 1212 as integer)) as ex;
