
CREATE INDEX title_idx ON films (title) WITH (deduplicate_items = off);
