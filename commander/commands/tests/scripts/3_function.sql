CREATE FUNCTION add_one(n integer) RETURNS integer AS $$
  SELECT n + 1
$$ LANGUAGE sql;
