update t1 set name='U+9FA3 <CJK>' where ujis=0x8FEDE2;
