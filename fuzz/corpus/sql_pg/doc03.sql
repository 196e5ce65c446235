
ALTER PROCEDURE check_password(text) RESET search_path;
