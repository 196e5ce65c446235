
SELECT 2+2;

 ?column?
----------
        4
