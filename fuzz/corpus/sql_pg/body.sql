CREATE FUNCTION f(a integer, OUT b text) RETURNS text LANGUAGE plpgsql AS $fn$
DECLARE c CURSOR FOR SELECT x FROM t; r record;
BEGIN
  FOR r IN SELECT * FROM t WHERE x > a LOOP RAISE NOTICE 'x %', r.x; END LOOP;
  b := E'tab\t' || U&'d\0061t' || $$in $1 body$$;
  RETURN;
EXCEPTION WHEN others THEN RAISE;
END $fn$;
COPY t (a, b) FROM stdin;
1	a\tb
\.
/* nested /* comment */ */ SELECT 1::int4, B'101', X'ff';
