CREATE VIEW broken_v AS SELECT 1 AS a;
CREATE VIEW ) broken_x;
