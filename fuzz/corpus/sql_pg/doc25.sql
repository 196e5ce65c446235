
ALTER PROCEDURE insert_data(integer, integer) DEPENDS ON EXTENSION myext;
