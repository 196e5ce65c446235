create or replace view v1 as select 2 - 3 + 3, 2 - (3 + 3), (2 - 3) + 3;
