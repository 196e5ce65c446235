CREATE TABLE [fx O'Brien "Wéird"] (
  id INT NOT NULL,
  name VARCHAR(MAX)
);--MigravaSD

CREATE TABLE [fx with space] (
  x INT DEFAULT 0
);--MigravaSD

CREATE TABLE fx_big (
  id BIGINT IDENTITY(3000000001, 1) NOT NULL,
  v INT
);--MigravaSD

CREATE TABLE fx_child (
  id INT NOT NULL,
  pa INT,
  pb VARCHAR(10),
  up INT,
  note VARCHAR(100)
);--MigravaSD
EXEC sp_addextendedproperty N'MS_Description', N'it''s a note
second line', N'SCHEMA', N'', N'TABLE', N'fx_child', N'COLUMN', N'note';--MigravaSD

CREATE TABLE fx_parent (
  a INT NOT NULL,
  b VARCHAR(10) NOT NULL,
  label VARCHAR(20) NOT NULL,
  price DECIMAL(8,2)
);--MigravaSD
EXEC sp_addextendedproperty N'MS_Description', N'parent''s rows', N'SCHEMA', N'', N'TABLE', N'fx_parent';--MigravaSD

CREATE TABLE fx_types (
  id INT IDENTITY(3, 1) NOT NULL,
  c_char CHAR(10),
  c_varchar VARCHAR(20) DEFAULT 'it''s',
  c_text VARCHAR(MAX),
  c_num DECIMAL(10,2) DEFAULT 1.50,
  c_int INT DEFAULT 5 NOT NULL,
  c_big BIGINT,
  c_date DATE,
  c_ts DATETIME2(6) DEFAULT CURRENT_TIMESTAMP,
  c_json VARCHAR(MAX),
  c_enum VARCHAR(1) DEFAULT 'a' CHECK (c_enum IN ('a','b'))
);--MigravaSD
EXEC sp_addextendedproperty N'MS_Description', N'fixture 4', N'SCHEMA', N'', N'TABLE', N'fx_types';--MigravaSD

ALTER TABLE [fx O'Brien "Wéird"] ADD PRIMARY KEY (id);--MigravaSD

ALTER TABLE fx_big ADD PRIMARY KEY (id);--MigravaSD

ALTER TABLE fx_child ADD PRIMARY KEY (id);--MigravaSD

ALTER TABLE fx_parent ADD PRIMARY KEY (a, b);--MigravaSD

ALTER TABLE fx_types ADD PRIMARY KEY (id);--MigravaSD

CREATE INDEX [fx with space fk] ON [fx with space] (x);--MigravaSD

CREATE UNIQUE INDEX fx_child_ux ON fx_child (note);--MigravaSD

CREATE INDEX fx_child_multi_ix ON fx_child (pa, pb DESC, id);--MigravaSD

CREATE INDEX fx_child_up_fk ON fx_child (up);--MigravaSD

CREATE UNIQUE INDEX fx_parent_label_uq ON fx_parent (label);--MigravaSD

ALTER TABLE fx_parent ADD CONSTRAINT fx_parent_order CHECK (a < 1000 and b <> '');--MigravaSD

ALTER TABLE fx_parent ADD CONSTRAINT price CHECK (price >= 0);--MigravaSD

/* Migrava: not converted (check): c_json CHECK (json_valid(`c_json`)) */

ALTER TABLE [fx with space] ADD CONSTRAINT [fx with space fk] FOREIGN KEY (x) REFERENCES [fx O'Brien "Wéird"] (id);--MigravaSD

ALTER TABLE fx_child ADD CONSTRAINT fx_child_parent_fk FOREIGN KEY (pa, pb) REFERENCES fx_parent (a, b) ON DELETE CASCADE ON UPDATE CASCADE;--MigravaSD

ALTER TABLE fx_child ADD CONSTRAINT fx_child_up_fk FOREIGN KEY (up) REFERENCES fx_child (id) ON DELETE SET NULL;--MigravaSD

