-- Sequence definition script mv_oq9.o'b_id_seq for Oracle
CREATE SEQUENCE mv_oq9."o'b_id_seq" INCREMENT BY 1 MINVALUE 1 MAXVALUE 2147483647 START WITH 3 NOCACHE NOCYCLE;
 

SHOW ERRORS;

EXIT;

