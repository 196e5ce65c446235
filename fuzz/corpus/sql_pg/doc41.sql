
SHOW DateStyle;
 DateStyle
-----------
 ISO, MDY
(1 row)
