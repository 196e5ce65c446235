
ALTER OPERATOR @@ (text, text) OWNER TO joe;
