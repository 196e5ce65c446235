SET @old_slow_query_log_file= @@global.slow_query_log_file;
