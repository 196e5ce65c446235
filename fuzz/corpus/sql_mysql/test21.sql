select time_format('2001-01-01 02:02:02', '%T');
