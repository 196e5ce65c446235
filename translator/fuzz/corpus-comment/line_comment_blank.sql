select 1; --TODO x
-- ok
/* --in */ #h
--