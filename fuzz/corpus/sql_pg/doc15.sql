
CREATE TABLESPACE dbspace LOCATION '/data/dbs';
