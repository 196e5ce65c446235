insert into t1 set ujis=0x21, name='U+0021 EXCLAMATION MARK';
