update t1 set name='U+808B <CJK>' where ujis=0xCFBE;
