
CREATE TABLE distributors (
    did     integer,
    name    varchar(40) UNIQUE
);
