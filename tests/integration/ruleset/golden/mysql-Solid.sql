DROP TABLE "fx O'Brien ""Wéird""";--MigravaSD

DROP TABLE "fx with space";--MigravaSD

DROP TABLE fx_big;--MigravaSD

DROP TABLE fx_child;--MigravaSD

DROP TABLE fx_parent;--MigravaSD

DROP TABLE fx_types;--MigravaSD

CREATE TABLE "fx O'Brien ""Wéird""" (
  id INTEGER NOT NULL,
  name LONG VARCHAR
);--MigravaSD

CREATE TABLE "fx with space" (
  x INTEGER DEFAULT 0
);--MigravaSD

CREATE TABLE fx_big (
  id BIGINT /* Migrava: not converted (identity): id starts with 3000000001 by 1 */ NOT NULL,
  v INTEGER
);--MigravaSD

CREATE TABLE fx_child (
  id INTEGER NOT NULL,
  pa INTEGER,
  pb VARCHAR(10),
  up INTEGER,
  note VARCHAR(100)
);--MigravaSD
/* Migrava: not converted (comment): comment on fx_child.note: it's a note second line */

CREATE TABLE fx_parent (
  a INTEGER NOT NULL,
  b VARCHAR(10) NOT NULL,
  label VARCHAR(20) NOT NULL,
  price DECIMAL(8,2)
);--MigravaSD
/* Migrava: not converted (comment): comment on fx_parent: parent's rows */

CREATE TABLE fx_types (
  id INTEGER /* Migrava: not converted (identity): id starts with 3 by 1 */ NOT NULL,
  c_char CHAR(10),
  c_varchar VARCHAR(20) DEFAULT 'it''s',
  c_text LONG VARCHAR,
  c_num DECIMAL(10,2) DEFAULT 1.50,
  c_int INTEGER DEFAULT 5 NOT NULL,
  c_big BIGINT,
  c_date DATE,
  c_ts TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  c_json LONG VARCHAR,
  c_enum VARCHAR(1) DEFAULT 'a' CHECK (c_enum IN ('a','b'))
);--MigravaSD
/* Migrava: not converted (comment): comment on fx_types: fixture 4 */

ALTER TABLE "fx O'Brien ""Wéird""" ADD PRIMARY KEY (id);--MigravaSD

ALTER TABLE fx_big ADD PRIMARY KEY (id);--MigravaSD

ALTER TABLE fx_child ADD PRIMARY KEY (id);--MigravaSD

ALTER TABLE fx_parent ADD PRIMARY KEY (a, b);--MigravaSD

ALTER TABLE fx_types ADD PRIMARY KEY (id);--MigravaSD

DROP INDEX "fx with space fk";--MigravaSD

DROP INDEX fx_child_ux;--MigravaSD

DROP INDEX fx_child_multi_ix;--MigravaSD

DROP INDEX fx_child_up_fk;--MigravaSD

DROP INDEX fx_parent_label_uq;--MigravaSD

CREATE INDEX "fx with space fk" ON "fx with space" (x);--MigravaSD

CREATE UNIQUE INDEX fx_child_ux ON fx_child (note);--MigravaSD

CREATE INDEX fx_child_multi_ix ON fx_child (pa, pb DESC, id);--MigravaSD

CREATE INDEX fx_child_up_fk ON fx_child (up);--MigravaSD

CREATE UNIQUE INDEX fx_parent_label_uq ON fx_parent (label);--MigravaSD

ALTER TABLE fx_parent ADD CONSTRAINT fx_parent_order CHECK (a < 1000 and b <> '');--MigravaSD

ALTER TABLE fx_parent ADD CONSTRAINT price CHECK (price >= 0);--MigravaSD

/* Migrava: not converted (check): c_json CHECK (json_valid(`c_json`)) */

ALTER TABLE "fx with space" ADD CONSTRAINT "fx with space fk" FOREIGN KEY (x) REFERENCES "fx O'Brien ""Wéird""" (id) ON DELETE RESTRICT ON UPDATE RESTRICT;--MigravaSD

ALTER TABLE fx_child ADD CONSTRAINT fx_child_parent_fk FOREIGN KEY (pa, pb) REFERENCES fx_parent (a, b) ON DELETE CASCADE ON UPDATE CASCADE;--MigravaSD

ALTER TABLE fx_child ADD CONSTRAINT fx_child_up_fk FOREIGN KEY (up) REFERENCES fx_child (id) ON DELETE SET NULL ON UPDATE RESTRICT;--MigravaSD

