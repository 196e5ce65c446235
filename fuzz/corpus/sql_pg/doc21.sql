
ALTER RULE notify_all ON emp RENAME TO notify_me;
