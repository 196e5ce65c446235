
DROP TRIGGER if_dist_exists ON films;
