
DELETE FROM films WHERE kind <> 'Musical';
