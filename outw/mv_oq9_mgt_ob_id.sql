-- Trigger definition script mv_oq9.MGT_o'b_ID for Oracle
-- Create trigger statement

CREATE OR REPLACE TRIGGER mv_oq9."MGT_o'b_ID"
  BEFORE INSERT ON mv_oq9."o'b"
  REFERENCING NEW AS NEW OLD AS OLD
  FOR EACH ROW
when (NEW.id is null)
BEGIN
  SELECT mv_oq9."o'b_id_seq".NEXTVAL INTO :NEW.id FROM DUAL;
END;

/

SHOW ERRORS;

EXIT;

