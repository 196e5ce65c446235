CREATE TABLE t2 (a varchar(1), b varchar(1)) ENGINE=InnoDB;
