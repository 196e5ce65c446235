
ALTER TABLE distributors RENAME TO suppliers;
