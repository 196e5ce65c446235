
BEGIN ATOMIC
  statement;
  statement;
  ...
  statement;
END
