
ALTER TABLE distributors DROP COLUMN address RESTRICT;
