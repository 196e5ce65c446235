set tmp_memory_table_size=default;
