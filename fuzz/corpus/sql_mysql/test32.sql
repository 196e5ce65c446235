SET GLOBAL log_output = @old_log_output;
