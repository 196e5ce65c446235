-- Code as PostgreSQL developers write it, read back from the server in the forms its catalog prints
-- (IN lists as = ANY of an array, intervals cast from text, SQL bodies with $n), with the
-- constructs whose MySQL form differs in meaning or spelling.
--@ setup pg
CREATE TABLE tickets (id int PRIMARY KEY, status varchar(20) NOT NULL, opened_at timestamp NOT NULL,
  title varchar(40), owner varchar(40), amount numeric(10,2), note varchar(40));
INSERT INTO tickets VALUES (1, 'open', localtimestamp - interval '3 days', 'Disk full', 'ann', 12.50, NULL),
  (2, 'closed', localtimestamp - interval '40 days', 'Old printer', 'bob', 3.00, NULL),
  (3, 'waiting', localtimestamp - interval '10 days', 'VPN', 'ann', 7.25, NULL),
  (4, 'open', localtimestamp - interval '90 days', 'Mail', NULL, 100.00, NULL);
CREATE TABLE ticket_log (n serial PRIMARY KEY, op varchar(10), tbl varchar(30), arg varchar(30), id int,
  detail varchar(60));
CREATE TABLE docs (id int PRIMARY KEY, title varchar(40), body varchar(200), words tsvector);
CREATE TABLE language (id int PRIMARY KEY, code varchar(5), label varchar(30));
--@ object v_live_tickets view
CREATE VIEW v_live_tickets AS SELECT id, title FROM tickets WHERE status IN ('open', 'waiting');
--@ call pg
SELECT * FROM v_live_tickets ORDER BY id;
--@ call mysql
SELECT * FROM v_live_tickets ORDER BY id;
--@ object v_recent_tickets view
CREATE VIEW v_recent_tickets AS SELECT id, title FROM tickets
  WHERE opened_at > now() - interval '30 days' AND opened_at <= localtimestamp(0) + '1 day'::interval;
--@ call pg
SELECT * FROM v_recent_tickets ORDER BY id;
--@ call mysql
SELECT * FROM v_recent_tickets ORDER BY id;
--@ object v_ticket_json view
-- JSON built, cast and read: MariaDB has no such casts, no ->> and writes its JSON texts otherwise
CREATE VIEW v_ticket_json AS SELECT id, json_build_object('id', id, 'title', title) AS doc,
  COALESCE((SELECT json_agg(t2.id) FROM tickets t2 WHERE t2.owner = tickets.owner), '[]'::json) AS same_owner,
  NULL::jsonb AS extra, ('{"a": "x"}'::jsonb ->> 'a') AS a FROM tickets;
--@ call pg
SELECT id FROM v_ticket_json ORDER BY id;
--@ call mysql
SELECT id FROM v_ticket_json ORDER BY id;
--@ object v_ticket_labels view
CREATE VIEW v_ticket_labels AS SELECT id, title || ' (' || coalesce(owner, '-') || ')' AS label,
  id::text || '/' || status AS code FROM tickets WHERE id NOT IN (2, 3);
--@ call pg
SELECT * FROM v_ticket_labels ORDER BY id;
--@ call mysql
SELECT * FROM v_ticket_labels ORDER BY id;
--@ object v_year_bounds view
-- A field given as a string (printed back as a quoted name) and whole numbers cast to numeric: a
-- year's text, a date built from it, a literal's scale kept
CREATE VIEW v_year_bounds AS SELECT id, ((EXTRACT('YEAR' FROM opened_at) - 1::numeric)::text || '-12-31')::date
  AS last_year_end, EXTRACT('month' FROM DATE '2024-03-05') AS m, amount + 1::numeric AS plus_one,
  2.50::numeric + 1 AS lit, (-3)::numeric AS neg FROM tickets;
--@ call pg
SELECT * FROM v_year_bounds ORDER BY id;
--@ call mysql
SELECT * FROM v_year_bounds ORDER BY id;
--@ object v_ticket_owners view
-- DISTINCT ON without ORDER BY: one row of each owner (NULL owners are one group)
CREATE VIEW v_ticket_owners AS SELECT DISTINCT ON (owner) coalesce(owner, '-') AS o, upper(t.owner) || '!' AS up
  FROM tickets t WHERE id < 10;
--@ call pg
SELECT o, coalesce(up, '-') FROM v_ticket_owners ORDER BY o;
--@ call mysql
SELECT o, coalesce(up, '-') FROM v_ticket_owners ORDER BY o;
--@ object countdown function
CREATE FUNCTION countdown(hi integer, lo integer) RETURNS text AS $$
DECLARE
  s text := '';
BEGIN
  FOR i IN REVERSE hi..lo LOOP
    s := s || i::text || ' ';
  END LOOP;
  FOR i IN REVERSE hi - 1 .. lo + 1 LOOP
    s := s || '<' || i;
  END LOOP;
  RETURN s;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT countdown(5, 1), countdown(1, 5), countdown(3, 3);
--@ call mysql
SELECT countdown(5, 1), countdown(1, 5), countdown(3, 3);
--@ object last_day function
-- a user function named as a MySQL built-in keeps its own meaning
CREATE FUNCTION last_day(d date) RETURNS integer AS $$
BEGIN
  RETURN extract(day from d)::integer;
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT last_day(date '2024-02-10');
--@ call mysql
SELECT last_day2(DATE '2024-02-10');
--@ object date_fields function
-- extract's field quoted as a string, as code written for PostgreSQL often has it
CREATE FUNCTION date_fields(d date) RETURNS text AS $$
BEGIN
  RETURN extract('year' FROM d) || '/' || extract('MONTH' FROM d) || '/' || extract('day' FROM d) || '/'
    || extract('doy' FROM d) || '/' || extract('dow' FROM d) || '/' || extract(quarter FROM d);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT date_fields(date '2024-03-03'), date_fields(date '2023-12-31');
--@ call mysql
SELECT date_fields(DATE '2024-03-03'), date_fields(DATE '2023-12-31');
--@ object purge_log function
-- a DELETE naming its table by an alias, and one of a table whose name MariaDB reserves
CREATE FUNCTION purge_log(below integer) RETURNS integer AS $$
BEGIN
  DELETE FROM ticket_log l WHERE l.n < below AND l.op IS NOT NULL;
  DELETE FROM "language" WHERE id < below;
  RETURN (SELECT count(*) FROM ticket_log);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT purge_log(0), purge_log(-1);
--@ call mysql
SELECT purge_log(0), purge_log(-1);
--@ object ticket_pairs function
-- rows of a function and a FULL OUTER JOIN, which MariaDB has not
CREATE FUNCTION ticket_pairs() RETURNS bigint AS $$
  SELECT count(*) FROM generate_series(1, 3) g FULL OUTER JOIN tickets t ON t.id = g
$$ LANGUAGE sql;
--@ call pg
SELECT ticket_pairs();
--@ call mysql
SELECT ticket_pairs();
--@ object half_share function
-- unconstrained numeric operands: a parameter, a variable, a cast literal
CREATE FUNCTION half_share(a numeric) RETURNS numeric AS $$
DECLARE
  n numeric := a * 2;
BEGIN
  RETURN round(a / 100::numeric, 4) + round(n / 3, 2);
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT half_share(25), half_share(12.5);
--@ call mysql
SELECT half_share(25), half_share(12.5);
--@ object owner_total function
CREATE FUNCTION owner_total(varchar, integer) RETURNS numeric AS $$
  SELECT coalesce(sum(amount), 0) FROM tickets WHERE owner = $1 AND id >= $2;
$$ LANGUAGE SQL;
--@ call pg
SELECT owner_total('ann', 1), owner_total('ann', 2), owner_total('zed', 1);
--@ call mysql
SELECT owner_total('ann', 1), owner_total('ann', 2), owner_total('zed', 1);
--@ object owner_count function
CREATE FUNCTION owner_count(p_owner varchar, p_from integer) RETURNS bigint AS $$
  SELECT count(*) FROM tickets WHERE owner = $1 AND id >= $2;
$$ LANGUAGE SQL;
--@ call pg
SELECT owner_count('ann', 1), owner_count('ann', 3), owner_count(NULL, 1);
--@ call mysql
SELECT owner_count('ann', 1), owner_count('ann', 3), owner_count(NULL, 1);
--@ object open_tickets function
CREATE FUNCTION open_tickets(who varchar) RETURNS SETOF tickets AS $$
  SELECT * FROM tickets WHERE owner = who AND status <> 'closed' ORDER BY id;
$$ LANGUAGE SQL;
--@ call pg
SELECT * FROM open_tickets('ann');
--@ call mysql
CALL open_tickets('ann');
--@ object ticket_line function
CREATE FUNCTION ticket_line(p_id integer) RETURNS text AS $$
DECLARE
  r RECORD;
BEGIN
  SELECT title, owner INTO r FROM tickets WHERE id = p_id;
  IF NOT FOUND THEN
    RETURN 'none';
  END IF;
  RETURN r.title || ':' || coalesce(r.owner, '?');
END;
$$ LANGUAGE plpgsql;
--@ call pg
SELECT ticket_line(1), ticket_line(4), ticket_line(9);
--@ call mysql
SELECT ticket_line(1), ticket_line(4), ticket_line(9);
--@ object trg_ticket_change trigger
CREATE FUNCTION trg_ticket_change_fn() RETURNS trigger AS $$
BEGIN
  IF NEW.status IS DISTINCT FROM OLD.status THEN
    INSERT INTO ticket_log (op, tbl, arg, id, detail) VALUES (TG_OP, TG_TABLE_NAME, TG_ARGV[0], NEW.id,
      OLD.status || '>' || NEW.status);
  END IF;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_ticket_change AFTER UPDATE OF status ON tickets FOR EACH ROW
  WHEN (OLD.owner IS NOT NULL) EXECUTE FUNCTION trg_ticket_change_fn('audit');
--@ call pg
UPDATE tickets SET status = 'closed' WHERE id IN (1, 4);
UPDATE tickets SET title = 'VPN down' WHERE id = 3;
SELECT op, tbl, arg, id, detail FROM ticket_log ORDER BY n;
--@ call mysql
UPDATE tickets SET status = 'closed' WHERE id IN (1, 4);
UPDATE tickets SET title = 'VPN down' WHERE id = 3;
SELECT op, tbl, arg, id, detail FROM ticket_log ORDER BY n;
--@ object trg_ticket_note trigger
CREATE FUNCTION trg_ticket_note_fn() RETURNS trigger AS $$
BEGIN
  SELECT count(*) || ' by ' || NEW.owner INTO NEW.note FROM tickets WHERE owner = NEW.owner;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_ticket_note BEFORE INSERT ON tickets FOR EACH ROW EXECUTE FUNCTION trg_ticket_note_fn();
--@ call pg
INSERT INTO tickets (id, status, opened_at, owner) VALUES (10, 'open', '2024-01-01', 'ann');
SELECT id, note FROM tickets WHERE id = 10;
--@ call mysql
INSERT INTO tickets (id, status, opened_at, owner) VALUES (10, 'open', '2024-01-01', 'ann');
SELECT id, note FROM tickets WHERE id = 10;
--@ object language trigger
-- a trigger named as its table and as a MySQL reserved word
CREATE FUNCTION language_fn() RETURNS trigger AS $$
BEGIN
  NEW.code := lower(NEW.code);
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER language BEFORE INSERT OR UPDATE ON language FOR EACH ROW EXECUTE FUNCTION language_fn();
--@ call pg
INSERT INTO language VALUES (1, 'EN', 'English');
SELECT * FROM language;
--@ call mysql
INSERT INTO language VALUES (1, 'EN', 'English');
SELECT * FROM language;
--@ object trg_docs_words trigger
CREATE TRIGGER trg_docs_words BEFORE INSERT OR UPDATE ON docs FOR EACH ROW
  EXECUTE FUNCTION tsvector_update_trigger(words, 'pg_catalog.english', title, body);
--@ call pg
INSERT INTO docs (id, title, body) VALUES (1, 'Garden', 'Tulips grow');
SELECT id, title FROM docs;
--@ call mysql
INSERT INTO docs (id, title, body) VALUES (1, 'Garden', 'Tulips grow');
SELECT id, title FROM docs;
--@ object f_ticket_row function
-- a SQL function of a table's row: a procedure handing back the first row, or one of NULLs
CREATE FUNCTION f_ticket_row(p_owner text) RETURNS tickets AS $$
  SELECT * FROM tickets WHERE owner = p_owner ORDER BY id
$$ LANGUAGE sql;
--@ call pg
SELECT * FROM f_ticket_row('ann');
SELECT * FROM f_ticket_row('nobody');
--@ call mysql
CALL f_ticket_row('ann');
CALL f_ticket_row('nobody');
--@ object trg_ticket_stamp trigger
-- UPDATE OF a column limits the update alone: every insert runs the function
CREATE FUNCTION trg_ticket_stamp_fn() RETURNS trigger AS $$
BEGIN
  NEW.amount := coalesce(NEW.amount, 0) + 1;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg_ticket_stamp BEFORE INSERT OR UPDATE OF title ON tickets FOR EACH ROW
  EXECUTE FUNCTION trg_ticket_stamp_fn();
--@ call pg
INSERT INTO tickets (id, status, opened_at, owner, amount) VALUES (12, 'open', '2024-01-01', 'cy', 5.00);
UPDATE tickets SET status = 'waiting' WHERE id = 12;
UPDATE tickets SET title = 'Fan' WHERE id = 12;
SELECT id, amount FROM tickets WHERE id = 12;
--@ call mysql
INSERT INTO tickets (id, status, opened_at, owner, amount) VALUES (12, 'open', '2024-01-01', 'cy', 5.00);
UPDATE tickets SET status = 'waiting' WHERE id = 12;
UPDATE tickets SET title = 'Fan' WHERE id = 12;
SELECT id, amount FROM tickets WHERE id = 12;
