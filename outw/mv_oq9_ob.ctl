-- Control file for Oracle SQL Loader
LOAD DATA
INFILE '.\mv_oq9_ob.txt'
INTO TABLE mv_oq9."o'b"
FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '"' TRAILING NULLCOLS
(id,
 v)
