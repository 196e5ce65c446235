
ALTER TABLE myschema.distributors SET SCHEMA yourschema;
