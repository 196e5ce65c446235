select sum(duration) from information_schema.profiling;
