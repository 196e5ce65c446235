
CREATE COLLATION french (locale = 'fr_FR.utf8');
