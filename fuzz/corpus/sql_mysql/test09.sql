INSERT INTO t2 VALUES (20,012602,37,'Wotan','impulsive','decliner','FAS');
