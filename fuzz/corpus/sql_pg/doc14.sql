
ALTER TABLE distributors ADD COLUMN address varchar(30);
