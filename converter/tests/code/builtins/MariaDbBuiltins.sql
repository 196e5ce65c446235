-- MariaDB's built-ins as its help tables list them (mysql.help_topic with mysql.help_category),
-- one view per example the help gives; written by generate_mariadb_builtins.py, do not edit.
-- An object's kind is its family.
--@ setup mysql
CREATE TABLE bi_year_t1 (d DATETIME);
INSERT INTO bi_year_t1 VALUES
    ("2007-01-30 21:31:07"),
    ("1983-10-15 06:42:51"),
    ("2011-04-21 12:34:56"),
    ("2011-10-30 06:31:41"),
    ("2011-01-30 14:03:25"),
    ("2004-10-07 11:19:34");
CREATE TABLE bi_avg_sales (sales_value INT);
INSERT INTO bi_avg_sales VALUES(10),(20),(20),(40);
CREATE TABLE bi_bit_and_vals (x INT);
INSERT INTO bi_bit_and_vals VALUES(111),(110),(100);
CREATE TABLE bi_bit_or_vals (x INT);
INSERT INTO bi_bit_or_vals VALUES(111),(110),(100);
CREATE TABLE bi_bit_xor_vals (x INT);
INSERT INTO bi_bit_xor_vals VALUES(111),(110),(100);
CREATE TABLE bi_count_student (name CHAR(10), test CHAR(10), score TINYINT);
INSERT INTO bi_count_student VALUES 
  ('Chun', 'SQL', 75), ('Chun', 'Tuning', 73), 
  ('Esben', 'SQL', 43), ('Esben', 'Tuning', 31), 
  ('Kaolin', 'SQL', 56), ('Kaolin', 'Tuning', 88), 
  ('Tatiana', 'SQL', 87), ('Tatiana', 'Tuning', 83);
CREATE TABLE bi_count_distinct_student (name CHAR(10), test CHAR(10), score TINYINT);
INSERT INTO bi_count_distinct_student VALUES 
  ('Chun', 'SQL', 75), ('Chun', 'Tuning', 73), 
  ('Esben', 'SQL', 43), ('Esben', 'Tuning', 31), 
  ('Kaolin', 'SQL', 56), ('Kaolin', 'Tuning', 88), 
  ('Tatiana', 'SQL', 87), ('Tatiana', 'Tuning', 83);
CREATE TABLE bi_max_student (name CHAR(10), test CHAR(10), score TINYINT);
INSERT INTO bi_max_student VALUES 
  ('Chun', 'SQL', 75), ('Chun', 'Tuning', 73), 
  ('Esben', 'SQL', 43), ('Esben', 'Tuning', 31), 
  ('Kaolin', 'SQL', 56), ('Kaolin', 'Tuning', 88), 
  ('Tatiana', 'SQL', 87), ('Tatiana', 'Tuning', 83);
CREATE TABLE bi_min_student (name CHAR(10), test CHAR(10), score TINYINT);
INSERT INTO bi_min_student VALUES 
  ('Chun', 'SQL', 75), ('Chun', 'Tuning', 73), 
  ('Esben', 'SQL', 43), ('Esben', 'Tuning', 31), 
  ('Kaolin', 'SQL', 56), ('Kaolin', 'Tuning', 88), 
  ('Tatiana', 'SQL', 87), ('Tatiana', 'Tuning', 83);
CREATE OR REPLACE TABLE bi_std_stats (category VARCHAR(2), x INT);
INSERT INTO bi_std_stats VALUES 
  ('a',1),('a',2),('a',3),
  ('b',11),('b',12),('b',20),('b',30),('b',60);
CREATE OR REPLACE TABLE bi_stddev_stats (category VARCHAR(2), x INT);
INSERT INTO bi_stddev_stats VALUES 
  ('a',1),('a',2),('a',3),
  ('b',11),('b',12),('b',20),('b',30),('b',60);
CREATE OR REPLACE TABLE bi_stddev_pop_stats (category VARCHAR(2), x INT);
INSERT INTO bi_stddev_pop_stats VALUES 
  ('a',1),('a',2),('a',3),
  ('b',11),('b',12),('b',20),('b',30),('b',60);
CREATE TABLE bi_sum_sales (sales_value INT);
INSERT INTO bi_sum_sales VALUES(10),(20),(20),(40);
CREATE TABLE bi_variance_v(i tinyint);
INSERT INTO bi_variance_v VALUES(101),(99);
INSERT INTO bi_variance_v VALUES(120),(80);
CREATE TABLE bi_var_pop_v(i tinyint);
INSERT INTO bi_var_pop_v VALUES(101),(99);
INSERT INTO bi_var_pop_v VALUES(120),(80);
CREATE OR REPLACE TABLE bi_var_samp_stats (category VARCHAR(2), x INT);
INSERT INTO bi_var_samp_stats VALUES 
  ('a',1),('a',2),('a',3),
  ('b',11),('b',12),('b',20),('b',30),('b',60);
CREATE TABLE bi_rand_t (i INT);
INSERT INTO bi_rand_t VALUES(1),(2),(3);
CREATE TABLE bi_like_t1 (d VARCHAR(16));
INSERT INTO bi_like_t1 VALUES 
  ("Monday"), ("Tuesday"), ("Wednesday"), 
  ("Thursday"), ("Friday"), ("Saturday"), ("Sunday");
CREATE TABLE bi_match_against_ft_myisam(copy TEXT,FULLTEXT(copy)) ENGINE=MyISAM;
INSERT INTO bi_match_against_ft_myisam(copy) VALUES ('Once upon a time'), ('There was a wicked witch'), 
 ('Who ate everybody up');
CREATE TABLE bi_natural_sort_key_t1 (c TEXT);
INSERT INTO bi_natural_sort_key_t1 VALUES ('b1'),('a2'),('a11'),('a1');
CREATE TABLE bi_sformat_test_sformat(mdb_release char(6), mdev int, feature char(20));
INSERT INTO bi_sformat_test_sformat VALUES('10.7.0', 25015, 'Python style sformat'), 
  ('10.7.0', 4958, 'UUID');
--@ setup pg
--@ object bi_bit_001 bit
-- &
CREATE VIEW bi_bit_001 (c1) AS SELECT 2&1
--@ call mysql
SELECT * FROM bi_bit_001;
--@ call pg
SELECT * FROM bi_bit_001;
--@ object bi_bit_002 bit
-- &
CREATE VIEW bi_bit_002 (c1) AS SELECT 3&1
--@ call mysql
SELECT * FROM bi_bit_002;
--@ call pg
SELECT * FROM bi_bit_002;
--@ object bi_bit_003 bit
-- &
CREATE VIEW bi_bit_003 (c1) AS SELECT 29 & 15
--@ call mysql
SELECT * FROM bi_bit_003;
--@ call pg
SELECT * FROM bi_bit_003;
--@ object bi_bit_004 bit
-- <<
CREATE VIEW bi_bit_004 (c1) AS SELECT 1 << 2
--@ call mysql
SELECT * FROM bi_bit_004;
--@ call pg
SELECT * FROM bi_bit_004;
--@ object bi_bit_005 bit
-- >>
CREATE VIEW bi_bit_005 (c1) AS SELECT 4 >> 2
--@ call mysql
SELECT * FROM bi_bit_005;
--@ call pg
SELECT * FROM bi_bit_005;
--@ object bi_bit_006_bit_count bit
-- BIT_COUNT
CREATE VIEW bi_bit_006_bit_count (c1, c2) AS SELECT BIT_COUNT(29), BIT_COUNT(b'101010')
--@ call mysql
SELECT * FROM bi_bit_006_bit_count;
--@ call pg
SELECT * FROM bi_bit_006_bit_count;
--@ object bi_bit_007_true_false bit
-- TRUE FALSE
CREATE VIEW bi_bit_007_true_false (c1, c2, c3, c4) AS SELECT TRUE, true, FALSE, false
--@ call mysql
SELECT * FROM bi_bit_007_true_false;
--@ call pg
SELECT * FROM bi_bit_007_true_false;
--@ object bi_bit_008 bit
-- ~
CREATE VIEW bi_bit_008 (c1) AS SELECT 3 & ~1
--@ call mysql
SELECT * FROM bi_bit_008;
--@ call pg
SELECT * FROM bi_bit_008;
--@ object bi_bit_009 bit
-- ~
CREATE VIEW bi_bit_009 (c1) AS SELECT 5 & ~1
--@ call mysql
SELECT * FROM bi_bit_009;
--@ call pg
SELECT * FROM bi_bit_009;
--@ object bi_bit_010 bit
-- ^
CREATE VIEW bi_bit_010 (c1) AS SELECT 1 ^ 1
--@ call mysql
SELECT * FROM bi_bit_010;
--@ call pg
SELECT * FROM bi_bit_010;
--@ object bi_bit_011 bit
-- ^
CREATE VIEW bi_bit_011 (c1) AS SELECT 1 ^ 0
--@ call mysql
SELECT * FROM bi_bit_011;
--@ call pg
SELECT * FROM bi_bit_011;
--@ object bi_bit_012 bit
-- ^
CREATE VIEW bi_bit_012 (c1) AS SELECT 11 ^ 3
--@ call mysql
SELECT * FROM bi_bit_012;
--@ call pg
SELECT * FROM bi_bit_012;
--@ object bi_bit_013 bit
-- |
CREATE VIEW bi_bit_013 (c1) AS SELECT 2|1
--@ call mysql
SELECT * FROM bi_bit_013;
--@ call pg
SELECT * FROM bi_bit_013;
--@ object bi_bit_014 bit
-- |
CREATE VIEW bi_bit_014 (c1) AS SELECT 29 | 15
--@ call mysql
SELECT * FROM bi_bit_014;
--@ call pg
SELECT * FROM bi_bit_014;
--@ object bi_control_001_case_operator control
-- CASE OPERATOR
CREATE VIEW bi_control_001_case_operator (c1) AS SELECT CASE 1 WHEN 1 THEN 'one' WHEN 2 THEN 'two' ELSE 'more' END
--@ call mysql
SELECT * FROM bi_control_001_case_operator;
--@ call pg
SELECT * FROM bi_control_001_case_operator;
--@ object bi_control_002_case_operator control
-- CASE OPERATOR
CREATE VIEW bi_control_002_case_operator (c1) AS SELECT CASE WHEN 1>0 THEN 'true' ELSE 'false' END
--@ call mysql
SELECT * FROM bi_control_002_case_operator;
--@ call pg
SELECT * FROM bi_control_002_case_operator;
--@ object bi_control_003_case_operator control
-- CASE OPERATOR
CREATE VIEW bi_control_003_case_operator (c1) AS SELECT CASE BINARY 'B' WHEN 'a' THEN 1 WHEN 'b' THEN 2 END
--@ call mysql
SELECT * FROM bi_control_003_case_operator;
--@ call pg
SELECT * FROM bi_control_003_case_operator;
--@ object bi_control_004_if_function control
-- IF Function
CREATE VIEW bi_control_004_if_function (c1) AS SELECT IF(1>2,2,3)
--@ call mysql
SELECT * FROM bi_control_004_if_function;
--@ call pg
SELECT * FROM bi_control_004_if_function;
--@ object bi_control_005_ifnull control
-- IFNULL
CREATE VIEW bi_control_005_ifnull (c1) AS SELECT IFNULL(1,0)
--@ call mysql
SELECT * FROM bi_control_005_ifnull;
--@ call pg
SELECT * FROM bi_control_005_ifnull;
--@ object bi_control_006_ifnull control
-- IFNULL
CREATE VIEW bi_control_006_ifnull (c1) AS SELECT IFNULL(NULL,10)
--@ call mysql
SELECT * FROM bi_control_006_ifnull;
--@ call pg
SELECT * FROM bi_control_006_ifnull;
--@ object bi_control_007_ifnull control
-- IFNULL
CREATE VIEW bi_control_007_ifnull (c1) AS SELECT IFNULL(1/0,10)
--@ call mysql
SELECT * FROM bi_control_007_ifnull;
--@ call pg
SELECT * FROM bi_control_007_ifnull;
--@ object bi_control_008_ifnull control
-- IFNULL
CREATE VIEW bi_control_008_ifnull (c1) AS SELECT IFNULL(1/0,'yes')
--@ call mysql
SELECT * FROM bi_control_008_ifnull;
--@ call pg
SELECT * FROM bi_control_008_ifnull;
--@ object bi_control_009_nullif control
-- NULLIF
CREATE VIEW bi_control_009_nullif (c1) AS SELECT NULLIF(1,1)
--@ call mysql
SELECT * FROM bi_control_009_nullif;
--@ call pg
SELECT * FROM bi_control_009_nullif;
--@ object bi_control_010_nullif control
-- NULLIF
CREATE VIEW bi_control_010_nullif (c1) AS SELECT NULLIF(1,2)
--@ call mysql
SELECT * FROM bi_control_010_nullif;
--@ call pg
SELECT * FROM bi_control_010_nullif;
--@ object bi_control_011_nvl2 control
-- NVL2
CREATE VIEW bi_control_011_nvl2 (c1) AS SELECT NVL2(NULL,1,2)
--@ call mysql
SELECT * FROM bi_control_011_nvl2;
--@ call pg
SELECT * FROM bi_control_011_nvl2;
--@ object bi_control_012_nvl2 control
-- NVL2
CREATE VIEW bi_control_012_nvl2 (c1) AS SELECT NVL2('x',1,2)
--@ call mysql
SELECT * FROM bi_control_012_nvl2;
--@ call pg
SELECT * FROM bi_control_012_nvl2;
--@ object bi_datetime_001_adddate datetime
-- ADDDATE
CREATE VIEW bi_datetime_001_adddate (c1) AS SELECT DATE_ADD('2008-01-02', INTERVAL 31 DAY)
--@ call mysql
SELECT * FROM bi_datetime_001_adddate;
--@ call pg
SELECT * FROM bi_datetime_001_adddate;
--@ object bi_datetime_002_adddate datetime
-- ADDDATE
CREATE VIEW bi_datetime_002_adddate (c1) AS SELECT ADDDATE('2008-01-02', INTERVAL 31 DAY)
--@ call mysql
SELECT * FROM bi_datetime_002_adddate;
--@ call pg
SELECT * FROM bi_datetime_002_adddate;
--@ object bi_datetime_003_addtime datetime
-- ADDTIME
CREATE VIEW bi_datetime_003_addtime (c1) AS SELECT ADDTIME('2007-12-31 23:59:59.999999', '1 1:1:1.000002')
--@ call mysql
SELECT * FROM bi_datetime_003_addtime;
--@ call pg
SELECT * FROM bi_datetime_003_addtime;
--@ object bi_datetime_004_addtime datetime
-- ADDTIME
CREATE VIEW bi_datetime_004_addtime (c1) AS SELECT ADDTIME('01:00:00.999999', '02:00:00.999998')
--@ call mysql
SELECT * FROM bi_datetime_004_addtime;
--@ call pg
SELECT * FROM bi_datetime_004_addtime;
--@ object bi_datetime_005_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_005_add_months (c1) AS SELECT ADD_MONTHS('2012-01-31', 2)
--@ call mysql
SELECT * FROM bi_datetime_005_add_months;
--@ call pg
SELECT * FROM bi_datetime_005_add_months;
--@ object bi_datetime_006_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_006_add_months (c1) AS SELECT ADD_MONTHS('2012-01-31', -5)
--@ call mysql
SELECT * FROM bi_datetime_006_add_months;
--@ call pg
SELECT * FROM bi_datetime_006_add_months;
--@ object bi_datetime_007_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_007_add_months (c1) AS SELECT ADD_MONTHS('2011-01-31', 1)
--@ call mysql
SELECT * FROM bi_datetime_007_add_months;
--@ call pg
SELECT * FROM bi_datetime_007_add_months;
--@ object bi_datetime_008_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_008_add_months (c1) AS SELECT ADD_MONTHS('2012-01-31', 1)
--@ call mysql
SELECT * FROM bi_datetime_008_add_months;
--@ call pg
SELECT * FROM bi_datetime_008_add_months;
--@ object bi_datetime_009_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_009_add_months (c1) AS SELECT ADD_MONTHS('2012-01-31', 2)
--@ call mysql
SELECT * FROM bi_datetime_009_add_months;
--@ call pg
SELECT * FROM bi_datetime_009_add_months;
--@ object bi_datetime_010_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_010_add_months (c1) AS SELECT ADD_MONTHS('2012-01-31', 3)
--@ call mysql
SELECT * FROM bi_datetime_010_add_months;
--@ call pg
SELECT * FROM bi_datetime_010_add_months;
--@ object bi_datetime_011_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_011_add_months (c1) AS SELECT ADD_MONTHS('2011-01-15', 2.5)
--@ call mysql
SELECT * FROM bi_datetime_011_add_months;
--@ call pg
SELECT * FROM bi_datetime_011_add_months;
--@ object bi_datetime_012_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_012_add_months (c1) AS SELECT ADD_MONTHS('2011-01-15', 2.6)
--@ call mysql
SELECT * FROM bi_datetime_012_add_months;
--@ call pg
SELECT * FROM bi_datetime_012_add_months;
--@ object bi_datetime_013_add_months datetime
-- ADD_MONTHS
CREATE VIEW bi_datetime_013_add_months (c1) AS SELECT ADD_MONTHS('2011-01-15', 2.1)
--@ call mysql
SELECT * FROM bi_datetime_013_add_months;
--@ call pg
SELECT * FROM bi_datetime_013_add_months;
--@ object bi_datetime_014_convert_tz datetime
-- CONVERT_TZ
CREATE VIEW bi_datetime_014_convert_tz (c1) AS SELECT CONVERT_TZ('2016-01-01 12:00:00','+00:00','+10:00')
--@ call mysql
SELECT * FROM bi_datetime_014_convert_tz;
--@ call pg
SELECT * FROM bi_datetime_014_convert_tz;
--@ object bi_datetime_015_date_function datetime
-- DATE FUNCTION
CREATE VIEW bi_datetime_015_date_function (c1) AS SELECT DATE('2013-07-18 12:21:32')
--@ call mysql
SELECT * FROM bi_datetime_015_date_function;
--@ call pg
SELECT * FROM bi_datetime_015_date_function;
--@ object bi_datetime_016_datediff datetime
-- DATEDIFF
CREATE VIEW bi_datetime_016_datediff (c1) AS SELECT DATEDIFF('2007-12-31 23:59:59','2007-12-30')
--@ call mysql
SELECT * FROM bi_datetime_016_datediff;
--@ call pg
SELECT * FROM bi_datetime_016_datediff;
--@ object bi_datetime_017_datediff datetime
-- DATEDIFF
CREATE VIEW bi_datetime_017_datediff (c1) AS SELECT DATEDIFF('2010-11-30 23:59:59','2010-12-31')
--@ call mysql
SELECT * FROM bi_datetime_017_datediff;
--@ call pg
SELECT * FROM bi_datetime_017_datediff;
--@ object bi_datetime_018_date_add datetime
-- DATE_ADD
CREATE VIEW bi_datetime_018_date_add (c1) AS SELECT '2008-12-31 23:59:59' + INTERVAL 1 SECOND
--@ call mysql
SELECT * FROM bi_datetime_018_date_add;
--@ call pg
SELECT * FROM bi_datetime_018_date_add;
--@ object bi_datetime_019_date_format datetime
-- DATE_FORMAT
CREATE VIEW bi_datetime_019_date_format (c1) AS SELECT DATE_FORMAT('2009-10-04 22:23:00', '%W %M %Y')
--@ call mysql
SELECT * FROM bi_datetime_019_date_format;
--@ call pg
SELECT * FROM bi_datetime_019_date_format;
--@ object bi_datetime_020_date_format datetime
-- DATE_FORMAT
CREATE VIEW bi_datetime_020_date_format (c1) AS SELECT DATE_FORMAT('2007-10-04 22:23:00', '%H:%i:%s')
--@ call mysql
SELECT * FROM bi_datetime_020_date_format;
--@ call pg
SELECT * FROM bi_datetime_020_date_format;
--@ object bi_datetime_021_date_format datetime
-- DATE_FORMAT
CREATE VIEW bi_datetime_021_date_format (c1) AS SELECT DATE_FORMAT('1900-10-04 22:23:00', '%D %y %a %d %m %b %j')
--@ call mysql
SELECT * FROM bi_datetime_021_date_format;
--@ call pg
SELECT * FROM bi_datetime_021_date_format;
--@ object bi_datetime_022_date_format datetime
-- DATE_FORMAT
CREATE VIEW bi_datetime_022_date_format (c1) AS SELECT DATE_FORMAT('1997-10-04 22:23:00', '%H %k %I %r %T %S %w')
--@ call mysql
SELECT * FROM bi_datetime_022_date_format;
--@ call pg
SELECT * FROM bi_datetime_022_date_format;
--@ object bi_datetime_023_date_format datetime
-- DATE_FORMAT
CREATE VIEW bi_datetime_023_date_format (c1) AS SELECT DATE_FORMAT('1999-01-01', '%X %V')
--@ call mysql
SELECT * FROM bi_datetime_023_date_format;
--@ call pg
SELECT * FROM bi_datetime_023_date_format;
--@ object bi_datetime_024_date_format datetime
-- DATE_FORMAT
CREATE VIEW bi_datetime_024_date_format (c1) AS SELECT DATE_FORMAT('2006-06-00', '%d')
--@ call mysql
SELECT * FROM bi_datetime_024_date_format;
--@ call pg
SELECT * FROM bi_datetime_024_date_format;
--@ object bi_datetime_025_date_sub datetime
-- DATE_SUB
CREATE VIEW bi_datetime_025_date_sub (c1) AS SELECT DATE_SUB('1998-01-02', INTERVAL 31 DAY)
--@ call mysql
SELECT * FROM bi_datetime_025_date_sub;
--@ call pg
SELECT * FROM bi_datetime_025_date_sub;
--@ object bi_datetime_026_dayname datetime
-- DAYNAME
CREATE VIEW bi_datetime_026_dayname (c1) AS SELECT DAYNAME('2007-02-03')
--@ call mysql
SELECT * FROM bi_datetime_026_dayname;
--@ call pg
SELECT * FROM bi_datetime_026_dayname;
--@ object bi_datetime_027_dayofmonth datetime
-- DAYOFMONTH
CREATE VIEW bi_datetime_027_dayofmonth (c1) AS SELECT DAYOFMONTH('2007-02-03')
--@ call mysql
SELECT * FROM bi_datetime_027_dayofmonth;
--@ call pg
SELECT * FROM bi_datetime_027_dayofmonth;
--@ object bi_datetime_028_dayofweek datetime
-- DAYOFWEEK
CREATE VIEW bi_datetime_028_dayofweek (c1) AS SELECT DAYOFWEEK('2007-02-03')
--@ call mysql
SELECT * FROM bi_datetime_028_dayofweek;
--@ call pg
SELECT * FROM bi_datetime_028_dayofweek;
--@ object bi_datetime_029_dayofyear datetime
-- DAYOFYEAR
CREATE VIEW bi_datetime_029_dayofyear (c1) AS SELECT DAYOFYEAR('2018-02-16')
--@ call mysql
SELECT * FROM bi_datetime_029_dayofyear;
--@ call pg
SELECT * FROM bi_datetime_029_dayofyear;
--@ object bi_datetime_030_extract datetime
-- EXTRACT
CREATE VIEW bi_datetime_030_extract (c1) AS SELECT EXTRACT(YEAR FROM '2009-07-02')
--@ call mysql
SELECT * FROM bi_datetime_030_extract;
--@ call pg
SELECT * FROM bi_datetime_030_extract;
--@ object bi_datetime_031_extract datetime
-- EXTRACT
CREATE VIEW bi_datetime_031_extract (c1) AS SELECT EXTRACT(YEAR_MONTH FROM '2009-07-02 01:02:03')
--@ call mysql
SELECT * FROM bi_datetime_031_extract;
--@ call pg
SELECT * FROM bi_datetime_031_extract;
--@ object bi_datetime_032_extract datetime
-- EXTRACT
CREATE VIEW bi_datetime_032_extract (c1) AS SELECT EXTRACT(DAY_MINUTE FROM '2009-07-02 01:02:03')
--@ call mysql
SELECT * FROM bi_datetime_032_extract;
--@ call pg
SELECT * FROM bi_datetime_032_extract;
--@ object bi_datetime_033_extract datetime
-- EXTRACT
CREATE VIEW bi_datetime_033_extract (c1) AS SELECT EXTRACT(MICROSECOND FROM '2003-01-02 10:30:00.000123')
--@ call mysql
SELECT * FROM bi_datetime_033_extract;
--@ call pg
SELECT * FROM bi_datetime_033_extract;
--@ object bi_datetime_035_from_days datetime
-- FROM_DAYS
CREATE VIEW bi_datetime_035_from_days (c1) AS SELECT FROM_DAYS(730669)
--@ call mysql
SELECT * FROM bi_datetime_035_from_days;
--@ call pg
SELECT * FROM bi_datetime_035_from_days;
--@ object bi_datetime_036_from_unixtime datetime
-- FROM_UNIXTIME
CREATE VIEW bi_datetime_036_from_unixtime (c1) AS SELECT FROM_UNIXTIME(1196440219)
--@ call mysql
SELECT * FROM bi_datetime_036_from_unixtime;
--@ call pg
SELECT * FROM bi_datetime_036_from_unixtime;
--@ object bi_datetime_037_from_unixtime datetime
-- FROM_UNIXTIME
CREATE VIEW bi_datetime_037_from_unixtime (c1) AS SELECT FROM_UNIXTIME(1196440219) + 0
--@ call mysql
SELECT * FROM bi_datetime_037_from_unixtime;
--@ call pg
SELECT * FROM bi_datetime_037_from_unixtime;
--@ object bi_datetime_038_get_format datetime
-- GET_FORMAT
CREATE VIEW bi_datetime_038_get_format (c1) AS SELECT GET_FORMAT(DATE, 'EUR')
--@ call mysql
SELECT * FROM bi_datetime_038_get_format;
--@ call pg
SELECT * FROM bi_datetime_038_get_format;
--@ object bi_datetime_039_hour datetime
-- HOUR
CREATE VIEW bi_datetime_039_hour (c1) AS SELECT HOUR('10:05:03')
--@ call mysql
SELECT * FROM bi_datetime_039_hour;
--@ call pg
SELECT * FROM bi_datetime_039_hour;
--@ object bi_datetime_040_hour datetime
-- HOUR
CREATE VIEW bi_datetime_040_hour (c1) AS SELECT HOUR('272:59:59')
--@ call mysql
SELECT * FROM bi_datetime_040_hour;
--@ call pg
SELECT * FROM bi_datetime_040_hour;
--@ object bi_datetime_041_last_day datetime
-- LAST_DAY
CREATE VIEW bi_datetime_041_last_day (c1) AS SELECT LAST_DAY('2003-02-05')
--@ call mysql
SELECT * FROM bi_datetime_041_last_day;
--@ call pg
SELECT * FROM bi_datetime_041_last_day;
--@ object bi_datetime_042_last_day datetime
-- LAST_DAY
CREATE VIEW bi_datetime_042_last_day (c1) AS SELECT LAST_DAY('2004-02-05')
--@ call mysql
SELECT * FROM bi_datetime_042_last_day;
--@ call pg
SELECT * FROM bi_datetime_042_last_day;
--@ object bi_datetime_043_last_day datetime
-- LAST_DAY
CREATE VIEW bi_datetime_043_last_day (c1) AS SELECT LAST_DAY('2004-01-01 01:01:01')
--@ call mysql
SELECT * FROM bi_datetime_043_last_day;
--@ call pg
SELECT * FROM bi_datetime_043_last_day;
--@ object bi_datetime_044_last_day datetime
-- LAST_DAY
CREATE VIEW bi_datetime_044_last_day (c1) AS SELECT LAST_DAY('2003-03-32')
--@ call mysql
SELECT * FROM bi_datetime_044_last_day;
--@ call pg
SELECT * FROM bi_datetime_044_last_day;
--@ object bi_datetime_045_makedate datetime
-- MAKEDATE
CREATE VIEW bi_datetime_045_makedate (c1, c2) AS SELECT MAKEDATE(2011,31), MAKEDATE(2011,32)
--@ call mysql
SELECT * FROM bi_datetime_045_makedate;
--@ call pg
SELECT * FROM bi_datetime_045_makedate;
--@ object bi_datetime_046_maketime datetime
-- MAKETIME
CREATE VIEW bi_datetime_046_maketime (c1) AS SELECT MAKETIME(13,57,33)
--@ call mysql
SELECT * FROM bi_datetime_046_maketime;
--@ call pg
SELECT * FROM bi_datetime_046_maketime;
--@ object bi_datetime_047_maketime datetime
-- MAKETIME
CREATE VIEW bi_datetime_047_maketime (c1) AS SELECT MAKETIME(-13,57,33)
--@ call mysql
SELECT * FROM bi_datetime_047_maketime;
--@ call pg
SELECT * FROM bi_datetime_047_maketime;
--@ object bi_datetime_048_maketime datetime
-- MAKETIME
CREATE VIEW bi_datetime_048_maketime (c1) AS SELECT MAKETIME(13,67,33)
--@ call mysql
SELECT * FROM bi_datetime_048_maketime;
--@ call pg
SELECT * FROM bi_datetime_048_maketime;
--@ object bi_datetime_049_maketime datetime
-- MAKETIME
CREATE VIEW bi_datetime_049_maketime (c1) AS SELECT MAKETIME(-1000,57,33)
--@ call mysql
SELECT * FROM bi_datetime_049_maketime;
--@ call pg
SELECT * FROM bi_datetime_049_maketime;
--@ object bi_datetime_050_microsecond datetime
-- MICROSECOND
CREATE VIEW bi_datetime_050_microsecond (c1) AS SELECT MICROSECOND('12:00:00.123456')
--@ call mysql
SELECT * FROM bi_datetime_050_microsecond;
--@ call pg
SELECT * FROM bi_datetime_050_microsecond;
--@ object bi_datetime_051_microsecond datetime
-- MICROSECOND
CREATE VIEW bi_datetime_051_microsecond (c1) AS SELECT MICROSECOND('2009-12-31 23:59:59.000010')
--@ call mysql
SELECT * FROM bi_datetime_051_microsecond;
--@ call pg
SELECT * FROM bi_datetime_051_microsecond;
--@ object bi_datetime_052_microsecond datetime
-- MICROSECOND
CREATE VIEW bi_datetime_052_microsecond (c1) AS SELECT MICROSECOND('2013-08-07 12:13:14')
--@ call mysql
SELECT * FROM bi_datetime_052_microsecond;
--@ call pg
SELECT * FROM bi_datetime_052_microsecond;
--@ object bi_datetime_053_microsecond datetime
-- MICROSECOND
CREATE VIEW bi_datetime_053_microsecond (c1) AS SELECT MICROSECOND('2013-08-07')
--@ call mysql
SELECT * FROM bi_datetime_053_microsecond;
--@ call pg
SELECT * FROM bi_datetime_053_microsecond;
--@ object bi_datetime_054_minute datetime
-- MINUTE
CREATE VIEW bi_datetime_054_minute (c1) AS SELECT MINUTE('2013-08-03 11:04:03')
--@ call mysql
SELECT * FROM bi_datetime_054_minute;
--@ call pg
SELECT * FROM bi_datetime_054_minute;
--@ object bi_datetime_055_minute datetime
-- MINUTE
CREATE VIEW bi_datetime_055_minute (c1) AS SELECT MINUTE ('23:12:50')
--@ call mysql
SELECT * FROM bi_datetime_055_minute;
--@ call pg
SELECT * FROM bi_datetime_055_minute;
--@ object bi_datetime_056_month datetime
-- MONTH
CREATE VIEW bi_datetime_056_month (c1) AS SELECT MONTH('2019-01-03')
--@ call mysql
SELECT * FROM bi_datetime_056_month;
--@ call pg
SELECT * FROM bi_datetime_056_month;
--@ object bi_datetime_057_month datetime
-- MONTH
CREATE VIEW bi_datetime_057_month (c1) AS SELECT MONTH('2019-00-03')
--@ call mysql
SELECT * FROM bi_datetime_057_month;
--@ call pg
SELECT * FROM bi_datetime_057_month;
--@ object bi_datetime_058_monthname datetime
-- MONTHNAME
CREATE VIEW bi_datetime_058_monthname (c1) AS SELECT MONTHNAME('2019-02-03')
--@ call mysql
SELECT * FROM bi_datetime_058_monthname;
--@ call pg
SELECT * FROM bi_datetime_058_monthname;
--@ object bi_datetime_059_period_add datetime
-- PERIOD_ADD
CREATE VIEW bi_datetime_059_period_add (c1) AS SELECT PERIOD_ADD(200801,2)
--@ call mysql
SELECT * FROM bi_datetime_059_period_add;
--@ call pg
SELECT * FROM bi_datetime_059_period_add;
--@ object bi_datetime_060_period_add datetime
-- PERIOD_ADD
CREATE VIEW bi_datetime_060_period_add (c1) AS SELECT PERIOD_ADD(6910,2)
--@ call mysql
SELECT * FROM bi_datetime_060_period_add;
--@ call pg
SELECT * FROM bi_datetime_060_period_add;
--@ object bi_datetime_061_period_add datetime
-- PERIOD_ADD
CREATE VIEW bi_datetime_061_period_add (c1) AS SELECT PERIOD_ADD(7010,2)
--@ call mysql
SELECT * FROM bi_datetime_061_period_add;
--@ call pg
SELECT * FROM bi_datetime_061_period_add;
--@ object bi_datetime_062_period_diff datetime
-- PERIOD_DIFF
CREATE VIEW bi_datetime_062_period_diff (c1) AS SELECT PERIOD_DIFF(200802,200703)
--@ call mysql
SELECT * FROM bi_datetime_062_period_diff;
--@ call pg
SELECT * FROM bi_datetime_062_period_diff;
--@ object bi_datetime_063_period_diff datetime
-- PERIOD_DIFF
CREATE VIEW bi_datetime_063_period_diff (c1) AS SELECT PERIOD_DIFF(6902,6803)
--@ call mysql
SELECT * FROM bi_datetime_063_period_diff;
--@ call pg
SELECT * FROM bi_datetime_063_period_diff;
--@ object bi_datetime_064_period_diff datetime
-- PERIOD_DIFF
CREATE VIEW bi_datetime_064_period_diff (c1) AS SELECT PERIOD_DIFF(7002,6803)
--@ call mysql
SELECT * FROM bi_datetime_064_period_diff;
--@ call pg
SELECT * FROM bi_datetime_064_period_diff;
--@ object bi_datetime_065_quarter datetime
-- QUARTER
CREATE VIEW bi_datetime_065_quarter (c1) AS SELECT QUARTER('2008-04-01')
--@ call mysql
SELECT * FROM bi_datetime_065_quarter;
--@ call pg
SELECT * FROM bi_datetime_065_quarter;
--@ object bi_datetime_066_quarter datetime
-- QUARTER
CREATE VIEW bi_datetime_066_quarter (c1) AS SELECT QUARTER('2019-00-01')
--@ call mysql
SELECT * FROM bi_datetime_066_quarter;
--@ call pg
SELECT * FROM bi_datetime_066_quarter;
--@ object bi_datetime_067_second datetime
-- SECOND
CREATE VIEW bi_datetime_067_second (c1) AS SELECT SECOND('10:05:03')
--@ call mysql
SELECT * FROM bi_datetime_067_second;
--@ call pg
SELECT * FROM bi_datetime_067_second;
--@ object bi_datetime_068_second datetime
-- SECOND
CREATE VIEW bi_datetime_068_second (c1) AS SELECT SECOND('10:05:01.999999')
--@ call mysql
SELECT * FROM bi_datetime_068_second;
--@ call pg
SELECT * FROM bi_datetime_068_second;
--@ object bi_datetime_069_sec_to_time datetime
-- SEC_TO_TIME
CREATE VIEW bi_datetime_069_sec_to_time (c1) AS SELECT SEC_TO_TIME(12414)
--@ call mysql
SELECT * FROM bi_datetime_069_sec_to_time;
--@ call pg
SELECT * FROM bi_datetime_069_sec_to_time;
--@ object bi_datetime_070_sec_to_time datetime
-- SEC_TO_TIME
CREATE VIEW bi_datetime_070_sec_to_time (c1) AS SELECT SEC_TO_TIME(12414)+0
--@ call mysql
SELECT * FROM bi_datetime_070_sec_to_time;
--@ call pg
SELECT * FROM bi_datetime_070_sec_to_time;
--@ object bi_datetime_071_sec_to_time datetime
-- SEC_TO_TIME
CREATE VIEW bi_datetime_071_sec_to_time (c1) AS SELECT SEC_TO_TIME(9999999)
--@ call mysql
SELECT * FROM bi_datetime_071_sec_to_time;
--@ call pg
SELECT * FROM bi_datetime_071_sec_to_time;
--@ object bi_datetime_072_str_to_date datetime
-- STR_TO_DATE
CREATE VIEW bi_datetime_072_str_to_date (c1) AS SELECT STR_TO_DATE('Wednesday, June 2, 2014', '%W, %M %e, %Y')
--@ call mysql
SELECT * FROM bi_datetime_072_str_to_date;
--@ call pg
SELECT * FROM bi_datetime_072_str_to_date;
--@ object bi_datetime_073_str_to_date datetime
-- STR_TO_DATE
CREATE VIEW bi_datetime_073_str_to_date (c1) AS SELECT STR_TO_DATE('Wednesday23423, June 2, 2014', '%W, %M %e, %Y')
--@ call mysql
SELECT * FROM bi_datetime_073_str_to_date;
--@ call pg
SELECT * FROM bi_datetime_073_str_to_date;
--@ object bi_datetime_074_str_to_date datetime
-- STR_TO_DATE
CREATE VIEW bi_datetime_074_str_to_date (c1) AS SELECT STR_TO_DATE('Wednesday23423, June 2, 2014', '%W%#, %M %e, %Y')
--@ call mysql
SELECT * FROM bi_datetime_074_str_to_date;
--@ call pg
SELECT * FROM bi_datetime_074_str_to_date;
--@ object bi_datetime_075_subdate datetime
-- SUBDATE
CREATE VIEW bi_datetime_075_subdate (c1) AS SELECT DATE_SUB('2008-01-02', INTERVAL 31 DAY)
--@ call mysql
SELECT * FROM bi_datetime_075_subdate;
--@ call pg
SELECT * FROM bi_datetime_075_subdate;
--@ object bi_datetime_076_subdate datetime
-- SUBDATE
CREATE VIEW bi_datetime_076_subdate (c1) AS SELECT SUBDATE('2008-01-02', INTERVAL 31 DAY)
--@ call mysql
SELECT * FROM bi_datetime_076_subdate;
--@ call pg
SELECT * FROM bi_datetime_076_subdate;
--@ object bi_datetime_077_subtime datetime
-- SUBTIME
CREATE VIEW bi_datetime_077_subtime (c1) AS SELECT SUBTIME('2007-12-31 23:59:59.999999','1 1:1:1.000002')
--@ call mysql
SELECT * FROM bi_datetime_077_subtime;
--@ call pg
SELECT * FROM bi_datetime_077_subtime;
--@ object bi_datetime_078_subtime datetime
-- SUBTIME
CREATE VIEW bi_datetime_078_subtime (c1) AS SELECT SUBTIME('01:00:00.999999', '02:00:00.999998')
--@ call mysql
SELECT * FROM bi_datetime_078_subtime;
--@ call pg
SELECT * FROM bi_datetime_078_subtime;
--@ object bi_datetime_079_timediff datetime
-- TIMEDIFF
CREATE VIEW bi_datetime_079_timediff (c1) AS SELECT TIMEDIFF('2000:01:01 00:00:00', '2000:01:01 00:00:00.000001')
--@ call mysql
SELECT * FROM bi_datetime_079_timediff;
--@ call pg
SELECT * FROM bi_datetime_079_timediff;
--@ object bi_datetime_080_timediff datetime
-- TIMEDIFF
CREATE VIEW bi_datetime_080_timediff (c1) AS SELECT TIMEDIFF('2008-12-31 23:59:59.000001', '2008-12-30 01:01:01.000002')
--@ call mysql
SELECT * FROM bi_datetime_080_timediff;
--@ call pg
SELECT * FROM bi_datetime_080_timediff;
--@ object bi_datetime_081_timestampadd datetime
-- TIMESTAMPADD
CREATE VIEW bi_datetime_081_timestampadd (c1) AS SELECT TIMESTAMPADD(MINUTE,1,'2003-01-02')
--@ call mysql
SELECT * FROM bi_datetime_081_timestampadd;
--@ call pg
SELECT * FROM bi_datetime_081_timestampadd;
--@ object bi_datetime_082_timestampadd datetime
-- TIMESTAMPADD
CREATE VIEW bi_datetime_082_timestampadd (c1) AS SELECT TIMESTAMPADD(WEEK,1,'2003-01-02')
--@ call mysql
SELECT * FROM bi_datetime_082_timestampadd;
--@ call pg
SELECT * FROM bi_datetime_082_timestampadd;
--@ object bi_datetime_083_timestampdiff datetime
-- TIMESTAMPDIFF
CREATE VIEW bi_datetime_083_timestampdiff (c1) AS SELECT TIMESTAMPDIFF(MONTH,'2003-02-01','2003-05-01')
--@ call mysql
SELECT * FROM bi_datetime_083_timestampdiff;
--@ call pg
SELECT * FROM bi_datetime_083_timestampdiff;
--@ object bi_datetime_084_timestampdiff datetime
-- TIMESTAMPDIFF
CREATE VIEW bi_datetime_084_timestampdiff (c1) AS SELECT TIMESTAMPDIFF(YEAR,'2002-05-01','2001-01-01')
--@ call mysql
SELECT * FROM bi_datetime_084_timestampdiff;
--@ call pg
SELECT * FROM bi_datetime_084_timestampdiff;
--@ object bi_datetime_085_timestampdiff datetime
-- TIMESTAMPDIFF
CREATE VIEW bi_datetime_085_timestampdiff (c1) AS SELECT TIMESTAMPDIFF(MINUTE,'2003-02-01','2003-05-01 12:05:55')
--@ call mysql
SELECT * FROM bi_datetime_085_timestampdiff;
--@ call pg
SELECT * FROM bi_datetime_085_timestampdiff;
--@ object bi_datetime_086_time_format datetime
-- TIME_FORMAT
CREATE VIEW bi_datetime_086_time_format (c1) AS SELECT TIME_FORMAT('100:00:00', '%H %k %h %I %l')
--@ call mysql
SELECT * FROM bi_datetime_086_time_format;
--@ call pg
SELECT * FROM bi_datetime_086_time_format;
--@ object bi_datetime_087_time_to_sec datetime
-- TIME_TO_SEC
CREATE VIEW bi_datetime_087_time_to_sec (c1) AS SELECT TIME_TO_SEC('22:23:00')
--@ call mysql
SELECT * FROM bi_datetime_087_time_to_sec;
--@ call pg
SELECT * FROM bi_datetime_087_time_to_sec;
--@ object bi_datetime_088_to_days datetime
-- TO_DAYS
CREATE VIEW bi_datetime_088_to_days (c1) AS SELECT TO_DAYS('2007-10-07')
--@ call mysql
SELECT * FROM bi_datetime_088_to_days;
--@ call pg
SELECT * FROM bi_datetime_088_to_days;
--@ object bi_datetime_089_to_days datetime
-- TO_DAYS
CREATE VIEW bi_datetime_089_to_days (c1) AS SELECT TO_DAYS('0000-01-01')
--@ call mysql
SELECT * FROM bi_datetime_089_to_days;
--@ call pg
SELECT * FROM bi_datetime_089_to_days;
--@ object bi_datetime_090_to_days datetime
-- TO_DAYS
CREATE VIEW bi_datetime_090_to_days (c1) AS SELECT TO_DAYS(950501)
--@ call mysql
SELECT * FROM bi_datetime_090_to_days;
--@ call pg
SELECT * FROM bi_datetime_090_to_days;
--@ object bi_datetime_091_to_seconds datetime
-- TO_SECONDS
CREATE VIEW bi_datetime_091_to_seconds (c1) AS SELECT TO_SECONDS('2013-06-13')
--@ call mysql
SELECT * FROM bi_datetime_091_to_seconds;
--@ call pg
SELECT * FROM bi_datetime_091_to_seconds;
--@ object bi_datetime_092_to_seconds datetime
-- TO_SECONDS
CREATE VIEW bi_datetime_092_to_seconds (c1) AS SELECT TO_SECONDS('2013-06-13 21:45:13')
--@ call mysql
SELECT * FROM bi_datetime_092_to_seconds;
--@ call pg
SELECT * FROM bi_datetime_092_to_seconds;
--@ object bi_datetime_093_to_seconds datetime
-- TO_SECONDS
CREATE VIEW bi_datetime_093_to_seconds (c1) AS SELECT TO_SECONDS(20130513)
--@ call mysql
SELECT * FROM bi_datetime_093_to_seconds;
--@ call pg
SELECT * FROM bi_datetime_093_to_seconds;
--@ object bi_datetime_094_to_seconds datetime
-- TO_SECONDS
CREATE VIEW bi_datetime_094_to_seconds (c1) AS SELECT TO_SECONDS(130513)
--@ call mysql
SELECT * FROM bi_datetime_094_to_seconds;
--@ call pg
SELECT * FROM bi_datetime_094_to_seconds;
--@ object bi_datetime_098_unix_timestamp datetime
-- UNIX_TIMESTAMP
CREATE VIEW bi_datetime_098_unix_timestamp (c1) AS SELECT UNIX_TIMESTAMP('2007-11-30 10:30:19')
--@ call mysql
SELECT * FROM bi_datetime_098_unix_timestamp;
--@ call pg
SELECT * FROM bi_datetime_098_unix_timestamp;
--@ object bi_datetime_099_unix_timestamp datetime
-- UNIX_TIMESTAMP
CREATE VIEW bi_datetime_099_unix_timestamp (c1) AS SELECT UNIX_TIMESTAMP("2007-11-30 10:30:19.123456")
--@ call mysql
SELECT * FROM bi_datetime_099_unix_timestamp;
--@ call pg
SELECT * FROM bi_datetime_099_unix_timestamp;
--@ object bi_datetime_100_unix_timestamp datetime
-- UNIX_TIMESTAMP
CREATE VIEW bi_datetime_100_unix_timestamp (c1) AS SELECT FROM_UNIXTIME(UNIX_TIMESTAMP('2007-11-30 10:30:19'))
--@ call mysql
SELECT * FROM bi_datetime_100_unix_timestamp;
--@ call pg
SELECT * FROM bi_datetime_100_unix_timestamp;
--@ object bi_datetime_101_unix_timestamp datetime
-- UNIX_TIMESTAMP
CREATE VIEW bi_datetime_101_unix_timestamp (c1) AS SELECT FROM_UNIXTIME(FLOOR(UNIX_TIMESTAMP('2007-11-30 10:30:19')))
--@ call mysql
SELECT * FROM bi_datetime_101_unix_timestamp;
--@ call pg
SELECT * FROM bi_datetime_101_unix_timestamp;
--@ object bi_datetime_102_week datetime
-- WEEK
CREATE VIEW bi_datetime_102_week (c1) AS SELECT WEEK('2008-02-20')
--@ call mysql
SELECT * FROM bi_datetime_102_week;
--@ call pg
SELECT * FROM bi_datetime_102_week;
--@ object bi_datetime_103_week datetime
-- WEEK
CREATE VIEW bi_datetime_103_week (c1) AS SELECT WEEK('2008-02-20',0)
--@ call mysql
SELECT * FROM bi_datetime_103_week;
--@ call pg
SELECT * FROM bi_datetime_103_week;
--@ object bi_datetime_104_week datetime
-- WEEK
CREATE VIEW bi_datetime_104_week (c1) AS SELECT WEEK('2008-02-20',1)
--@ call mysql
SELECT * FROM bi_datetime_104_week;
--@ call pg
SELECT * FROM bi_datetime_104_week;
--@ object bi_datetime_105_week datetime
-- WEEK
CREATE VIEW bi_datetime_105_week (c1) AS SELECT WEEK('2008-12-31',0)
--@ call mysql
SELECT * FROM bi_datetime_105_week;
--@ call pg
SELECT * FROM bi_datetime_105_week;
--@ object bi_datetime_106_week datetime
-- WEEK
CREATE VIEW bi_datetime_106_week (c1) AS SELECT WEEK('2008-12-31',1)
--@ call mysql
SELECT * FROM bi_datetime_106_week;
--@ call pg
SELECT * FROM bi_datetime_106_week;
--@ object bi_datetime_107_week datetime
-- WEEK
CREATE VIEW bi_datetime_107_week (c1) AS SELECT WEEK('2019-12-30',3)
--@ call mysql
SELECT * FROM bi_datetime_107_week;
--@ call pg
SELECT * FROM bi_datetime_107_week;
--@ object bi_datetime_108_weekday datetime
-- WEEKDAY
CREATE VIEW bi_datetime_108_weekday (c1) AS SELECT WEEKDAY('2008-02-03 22:23:00')
--@ call mysql
SELECT * FROM bi_datetime_108_weekday;
--@ call pg
SELECT * FROM bi_datetime_108_weekday;
--@ object bi_datetime_109_weekday datetime
-- WEEKDAY
CREATE VIEW bi_datetime_109_weekday (c1) AS SELECT WEEKDAY('2007-11-06')
--@ call mysql
SELECT * FROM bi_datetime_109_weekday;
--@ call pg
SELECT * FROM bi_datetime_109_weekday;
--@ object bi_datetime_110_weekofyear datetime
-- WEEKOFYEAR
CREATE VIEW bi_datetime_110_weekofyear (c1) AS SELECT WEEKOFYEAR('2008-02-20')
--@ call mysql
SELECT * FROM bi_datetime_110_weekofyear;
--@ call pg
SELECT * FROM bi_datetime_110_weekofyear;
--@ object bi_datetime_111_yearweek datetime
-- YEARWEEK
CREATE VIEW bi_datetime_111_yearweek (c1) AS SELECT YEARWEEK('1987-01-01')
--@ call mysql
SELECT * FROM bi_datetime_111_yearweek;
--@ call pg
SELECT * FROM bi_datetime_111_yearweek;
--@ object bi_operators_001 operators
-- !
CREATE VIEW bi_operators_001 (c1) AS SELECT NOT 10
--@ call mysql
SELECT * FROM bi_operators_001;
--@ call pg
SELECT * FROM bi_operators_001;
--@ object bi_operators_002 operators
-- !
CREATE VIEW bi_operators_002 (c1) AS SELECT NOT 0
--@ call mysql
SELECT * FROM bi_operators_002;
--@ call pg
SELECT * FROM bi_operators_002;
--@ object bi_operators_003 operators
-- !
CREATE VIEW bi_operators_003 (c1) AS SELECT NOT NULL
--@ call mysql
SELECT * FROM bi_operators_003;
--@ call pg
SELECT * FROM bi_operators_003;
--@ object bi_operators_004 operators
-- !
CREATE VIEW bi_operators_004 (c1) AS SELECT ! (1+1)
--@ call mysql
SELECT * FROM bi_operators_004;
--@ call pg
SELECT * FROM bi_operators_004;
--@ object bi_operators_005 operators
-- !
CREATE VIEW bi_operators_005 (c1) AS SELECT ! 1+1
--@ call mysql
SELECT * FROM bi_operators_005;
--@ call pg
SELECT * FROM bi_operators_005;
--@ object bi_operators_006 operators
-- !=
CREATE VIEW bi_operators_006 (c1) AS SELECT '.01' <> '0.01'
--@ call mysql
SELECT * FROM bi_operators_006;
--@ call pg
SELECT * FROM bi_operators_006;
--@ object bi_operators_007 operators
-- !=
CREATE VIEW bi_operators_007 (c1) AS SELECT .01 <> '0.01'
--@ call mysql
SELECT * FROM bi_operators_007;
--@ call pg
SELECT * FROM bi_operators_007;
--@ object bi_operators_008 operators
-- !=
CREATE VIEW bi_operators_008 (c1) AS SELECT 'zapp' <> 'zappp'
--@ call mysql
SELECT * FROM bi_operators_008;
--@ call pg
SELECT * FROM bi_operators_008;
--@ object bi_operators_009 operators
-- &&
CREATE VIEW bi_operators_009 (c1) AS SELECT 1 && 1
--@ call mysql
SELECT * FROM bi_operators_009;
--@ call pg
SELECT * FROM bi_operators_009;
--@ object bi_operators_010 operators
-- &&
CREATE VIEW bi_operators_010 (c1) AS SELECT 1 && 0
--@ call mysql
SELECT * FROM bi_operators_010;
--@ call pg
SELECT * FROM bi_operators_010;
--@ object bi_operators_011 operators
-- &&
CREATE VIEW bi_operators_011 (c1) AS SELECT 1 && NULL
--@ call mysql
SELECT * FROM bi_operators_011;
--@ call pg
SELECT * FROM bi_operators_011;
--@ object bi_operators_012 operators
-- &&
CREATE VIEW bi_operators_012 (c1) AS SELECT 0 && NULL
--@ call mysql
SELECT * FROM bi_operators_012;
--@ call pg
SELECT * FROM bi_operators_012;
--@ object bi_operators_013 operators
-- &&
CREATE VIEW bi_operators_013 (c1) AS SELECT NULL && 0
--@ call mysql
SELECT * FROM bi_operators_013;
--@ call pg
SELECT * FROM bi_operators_013;
--@ object bi_operators_014 operators
-- <
CREATE VIEW bi_operators_014 (c1) AS SELECT 2 < 2
--@ call mysql
SELECT * FROM bi_operators_014;
--@ call pg
SELECT * FROM bi_operators_014;
--@ object bi_operators_015 operators
-- <=
CREATE VIEW bi_operators_015 (c1) AS SELECT 0.1 <= 2
--@ call mysql
SELECT * FROM bi_operators_015;
--@ call pg
SELECT * FROM bi_operators_015;
--@ object bi_operators_016 operators
-- <=>
CREATE VIEW bi_operators_016 (c1, c2, c3) AS SELECT 1 <=> 1, NULL <=> NULL, 1 <=> NULL
--@ call mysql
SELECT * FROM bi_operators_016;
--@ call pg
SELECT * FROM bi_operators_016;
--@ object bi_operators_017 operators
-- <=>
CREATE VIEW bi_operators_017 (c1, c2, c3) AS SELECT 1 = 1, NULL = NULL, 1 = NULL
--@ call mysql
SELECT * FROM bi_operators_017;
--@ call pg
SELECT * FROM bi_operators_017;
--@ object bi_operators_018 operators
-- =
CREATE VIEW bi_operators_018 (c1) AS SELECT 1 = 0
--@ call mysql
SELECT * FROM bi_operators_018;
--@ call pg
SELECT * FROM bi_operators_018;
--@ object bi_operators_019 operators
-- =
CREATE VIEW bi_operators_019 (c1) AS SELECT '0' = 0
--@ call mysql
SELECT * FROM bi_operators_019;
--@ call pg
SELECT * FROM bi_operators_019;
--@ object bi_operators_020 operators
-- =
CREATE VIEW bi_operators_020 (c1) AS SELECT '0.0' = 0
--@ call mysql
SELECT * FROM bi_operators_020;
--@ call pg
SELECT * FROM bi_operators_020;
--@ object bi_operators_021 operators
-- =
CREATE VIEW bi_operators_021 (c1) AS SELECT '0.01' = 0
--@ call mysql
SELECT * FROM bi_operators_021;
--@ call pg
SELECT * FROM bi_operators_021;
--@ object bi_operators_022 operators
-- =
CREATE VIEW bi_operators_022 (c1) AS SELECT '.01' = 0.01
--@ call mysql
SELECT * FROM bi_operators_022;
--@ call pg
SELECT * FROM bi_operators_022;
--@ object bi_operators_024 operators
-- =
CREATE VIEW bi_operators_024 (c1) AS SELECT 1 = NULL
--@ call mysql
SELECT * FROM bi_operators_024;
--@ call pg
SELECT * FROM bi_operators_024;
--@ object bi_operators_025 operators
-- =
CREATE VIEW bi_operators_025 (c1) AS SELECT NULL = NULL
--@ call mysql
SELECT * FROM bi_operators_025;
--@ call pg
SELECT * FROM bi_operators_025;
--@ object bi_operators_026 operators
-- >
CREATE VIEW bi_operators_026 (c1) AS SELECT 2 > 2
--@ call mysql
SELECT * FROM bi_operators_026;
--@ call pg
SELECT * FROM bi_operators_026;
--@ object bi_operators_027 operators
-- >
CREATE VIEW bi_operators_027 (c1) AS SELECT 'b' > 'a'
--@ call mysql
SELECT * FROM bi_operators_027;
--@ call pg
SELECT * FROM bi_operators_027;
--@ object bi_operators_028 operators
-- >=
CREATE VIEW bi_operators_028 (c1) AS SELECT 2 >= 2
--@ call mysql
SELECT * FROM bi_operators_028;
--@ call pg
SELECT * FROM bi_operators_028;
--@ object bi_operators_029 operators
-- >=
CREATE VIEW bi_operators_029 (c1) AS SELECT 'A' >= 'a'
--@ call mysql
SELECT * FROM bi_operators_029;
--@ call pg
SELECT * FROM bi_operators_029;
--@ object bi_operators_030_addition_operator operators
-- Addition Operator (+)
CREATE VIEW bi_operators_030_addition_operator (c1) AS SELECT 3+5
--@ call mysql
SELECT * FROM bi_operators_030_addition_operator;
--@ call pg
SELECT * FROM bi_operators_030_addition_operator;
--@ object bi_operators_031_between_and operators
-- BETWEEN AND
CREATE VIEW bi_operators_031_between_and (c1) AS SELECT 1 BETWEEN 2 AND 3
--@ call mysql
SELECT * FROM bi_operators_031_between_and;
--@ call pg
SELECT * FROM bi_operators_031_between_and;
--@ object bi_operators_032_coalesce operators
-- COALESCE
CREATE VIEW bi_operators_032_coalesce (c1) AS SELECT COALESCE(NULL,1)
--@ call mysql
SELECT * FROM bi_operators_032_coalesce;
--@ call pg
SELECT * FROM bi_operators_032_coalesce;
--@ object bi_operators_033_division_operator operators
-- Division Operator (/)
CREATE VIEW bi_operators_033_division_operator (c1) AS SELECT 4/5
--@ call mysql
SELECT * FROM bi_operators_033_division_operator;
--@ call pg
SELECT * FROM bi_operators_033_division_operator;
--@ object bi_operators_034_division_operator operators
-- Division Operator (/)
CREATE VIEW bi_operators_034_division_operator (c1) AS SELECT 300/(2-2)
--@ call mysql
SELECT * FROM bi_operators_034_division_operator;
--@ call pg
SELECT * FROM bi_operators_034_division_operator;
--@ object bi_operators_035_division_operator operators
-- Division Operator (/)
CREATE VIEW bi_operators_035_division_operator (c1) AS SELECT 300/7
--@ call mysql
SELECT * FROM bi_operators_035_division_operator;
--@ call pg
SELECT * FROM bi_operators_035_division_operator;
--@ object bi_operators_036_greatest operators
-- GREATEST
CREATE VIEW bi_operators_036_greatest (c1) AS SELECT GREATEST(2,0)
--@ call mysql
SELECT * FROM bi_operators_036_greatest;
--@ call pg
SELECT * FROM bi_operators_036_greatest;
--@ object bi_operators_037_in operators
-- IN
CREATE VIEW bi_operators_037_in (c1) AS SELECT 2 IN (0,3,5,7)
--@ call mysql
SELECT * FROM bi_operators_037_in;
--@ call pg
SELECT * FROM bi_operators_037_in;
--@ object bi_operators_038_interval operators
-- INTERVAL
CREATE VIEW bi_operators_038_interval (c1) AS SELECT INTERVAL(22, 24, 26, 28)
--@ call mysql
SELECT * FROM bi_operators_038_interval;
--@ call pg
SELECT * FROM bi_operators_038_interval;
--@ object bi_operators_039_is operators
-- IS
CREATE VIEW bi_operators_039_is (c1, c2, c3) AS SELECT 1 IS TRUE, 0 IS FALSE, NULL IS UNKNOWN
--@ call mysql
SELECT * FROM bi_operators_039_is;
--@ call pg
SELECT * FROM bi_operators_039_is;
--@ object bi_operators_040_is_not operators
-- IS NOT
CREATE VIEW bi_operators_040_is_not (c1, c2, c3) AS SELECT 1 IS NOT UNKNOWN, 0 IS NOT UNKNOWN, NULL IS NOT UNKNOWN
--@ call mysql
SELECT * FROM bi_operators_040_is_not;
--@ call pg
SELECT * FROM bi_operators_040_is_not;
--@ object bi_operators_041_is_not_null operators
-- IS NOT NULL
CREATE VIEW bi_operators_041_is_not_null (c1, c2, c3) AS SELECT 1 IS NOT NULL, 0 IS NOT NULL, NULL IS NOT NULL
--@ call mysql
SELECT * FROM bi_operators_041_is_not_null;
--@ call pg
SELECT * FROM bi_operators_041_is_not_null;
--@ object bi_operators_042_is_null operators
-- IS NULL
CREATE VIEW bi_operators_042_is_null (c1, c2, c3) AS SELECT 1 IS NULL, 0 IS NULL, NULL IS NULL
--@ call mysql
SELECT * FROM bi_operators_042_is_null;
--@ call pg
SELECT * FROM bi_operators_042_is_null;
--@ object bi_operators_043_isnull operators
-- ISNULL
CREATE VIEW bi_operators_043_isnull (c1) AS SELECT ISNULL(1+1)
--@ call mysql
SELECT * FROM bi_operators_043_isnull;
--@ call pg
SELECT * FROM bi_operators_043_isnull;
--@ object bi_operators_044_isnull operators
-- ISNULL
CREATE VIEW bi_operators_044_isnull (c1) AS SELECT ISNULL(1/0)
--@ call mysql
SELECT * FROM bi_operators_044_isnull;
--@ call pg
SELECT * FROM bi_operators_044_isnull;
--@ object bi_operators_045_least operators
-- LEAST
CREATE VIEW bi_operators_045_least (c1) AS SELECT LEAST(2,0)
--@ call mysql
SELECT * FROM bi_operators_045_least;
--@ call pg
SELECT * FROM bi_operators_045_least;
--@ object bi_operators_046_modulo_operator operators
-- Modulo Operator (%)
CREATE VIEW bi_operators_046_modulo_operator (c1) AS SELECT 1042 % 50
--@ call mysql
SELECT * FROM bi_operators_046_modulo_operator;
--@ call pg
SELECT * FROM bi_operators_046_modulo_operator;
--@ object bi_operators_047_multiplication_operator operators
-- Multiplication Operator (*)
CREATE VIEW bi_operators_047_multiplication_operator (c1) AS SELECT 76
--@ call mysql
SELECT * FROM bi_operators_047_multiplication_operator;
--@ call pg
SELECT * FROM bi_operators_047_multiplication_operator;
--@ object bi_operators_048_multiplication_operator operators
-- Multiplication Operator (*)
CREATE VIEW bi_operators_048_multiplication_operator (c1) AS SELECT 12345678909876543210
--@ call mysql
SELECT * FROM bi_operators_048_multiplication_operator;
--@ call pg
SELECT * FROM bi_operators_048_multiplication_operator;
--@ object bi_operators_049_multiplication_operator operators
-- Multiplication Operator (*)
CREATE VIEW bi_operators_049_multiplication_operator (c1) AS SELECT 1801439850948198418014398509481984.0
--@ call mysql
SELECT * FROM bi_operators_049_multiplication_operator;
--@ call pg
SELECT * FROM bi_operators_049_multiplication_operator;
--@ object bi_operators_050_multiplication_operator operators
-- Multiplication Operator (*)
CREATE VIEW bi_operators_050_multiplication_operator (c1) AS SELECT 1801439850948198418014398509481984
--@ call mysql
SELECT * FROM bi_operators_050_multiplication_operator;
--@ call pg
SELECT * FROM bi_operators_050_multiplication_operator;
--@ object bi_operators_051_not_between operators
-- NOT BETWEEN
CREATE VIEW bi_operators_051_not_between (c1) AS SELECT 1 NOT BETWEEN 2 AND 3
--@ call mysql
SELECT * FROM bi_operators_051_not_between;
--@ call pg
SELECT * FROM bi_operators_051_not_between;
--@ object bi_operators_052_not_in operators
-- NOT IN
CREATE VIEW bi_operators_052_not_in (c1) AS SELECT 2 NOT IN (0,3,5,7)
--@ call mysql
SELECT * FROM bi_operators_052_not_in;
--@ call pg
SELECT * FROM bi_operators_052_not_in;
--@ object bi_operators_053_subtraction_operator operators
-- Subtraction Operator (-)
CREATE VIEW bi_operators_053_subtraction_operator (c1) AS SELECT 96-9
--@ call mysql
SELECT * FROM bi_operators_053_subtraction_operator;
--@ call pg
SELECT * FROM bi_operators_053_subtraction_operator;
--@ object bi_operators_054_subtraction_operator operators
-- Subtraction Operator (-)
CREATE VIEW bi_operators_054_subtraction_operator (c1) AS SELECT 15-17
--@ call mysql
SELECT * FROM bi_operators_054_subtraction_operator;
--@ call pg
SELECT * FROM bi_operators_054_subtraction_operator;
--@ object bi_operators_055_subtraction_operator operators
-- Subtraction Operator (-)
CREATE VIEW bi_operators_055_subtraction_operator (c1) AS SELECT 3.66 + 1.333
--@ call mysql
SELECT * FROM bi_operators_055_subtraction_operator;
--@ call pg
SELECT * FROM bi_operators_055_subtraction_operator;
--@ object bi_operators_056_xor operators
-- XOR
CREATE VIEW bi_operators_056_xor (c1) AS SELECT 1 XOR 1
--@ call mysql
SELECT * FROM bi_operators_056_xor;
--@ call pg
SELECT * FROM bi_operators_056_xor;
--@ object bi_operators_057_xor operators
-- XOR
CREATE VIEW bi_operators_057_xor (c1) AS SELECT 1 XOR 0
--@ call mysql
SELECT * FROM bi_operators_057_xor;
--@ call pg
SELECT * FROM bi_operators_057_xor;
--@ object bi_operators_058_xor operators
-- XOR
CREATE VIEW bi_operators_058_xor (c1) AS SELECT 1 XOR NULL
--@ call mysql
SELECT * FROM bi_operators_058_xor;
--@ call pg
SELECT * FROM bi_operators_058_xor;
--@ object bi_operators_059 operators
-- ||
CREATE VIEW bi_operators_059 (c1) AS SELECT 1 || 1
--@ call mysql
SELECT * FROM bi_operators_059;
--@ call pg
SELECT * FROM bi_operators_059;
--@ object bi_operators_060 operators
-- ||
CREATE VIEW bi_operators_060 (c1) AS SELECT 1 || 0
--@ call mysql
SELECT * FROM bi_operators_060;
--@ call pg
SELECT * FROM bi_operators_060;
--@ object bi_operators_061 operators
-- ||
CREATE VIEW bi_operators_061 (c1) AS SELECT 0 || 0
--@ call mysql
SELECT * FROM bi_operators_061;
--@ call pg
SELECT * FROM bi_operators_061;
--@ object bi_operators_062 operators
-- ||
CREATE VIEW bi_operators_062 (c1) AS SELECT 0 || NULL
--@ call mysql
SELECT * FROM bi_operators_062;
--@ call pg
SELECT * FROM bi_operators_062;
--@ object bi_operators_063 operators
-- ||
CREATE VIEW bi_operators_063 (c1) AS SELECT 1 || NULL
--@ call mysql
SELECT * FROM bi_operators_063;
--@ call pg
SELECT * FROM bi_operators_063;
--@ object bi_groupby_001_avg groupby
-- AVG
CREATE VIEW bi_groupby_001_avg (c1) AS SELECT AVG(sales_value) FROM bi_avg_sales
--@ call mysql
SELECT * FROM bi_groupby_001_avg ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_001_avg ORDER BY 1;
--@ object bi_groupby_002_avg groupby
-- AVG
CREATE VIEW bi_groupby_002_avg (c1) AS SELECT AVG(DISTINCT(sales_value)) FROM bi_avg_sales
--@ call mysql
SELECT * FROM bi_groupby_002_avg ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_002_avg ORDER BY 1;
--@ object bi_groupby_003_bit_and groupby
-- BIT_AND
CREATE VIEW bi_groupby_003_bit_and (c1, c2, c3) AS SELECT BIT_AND(x), BIT_OR(x), BIT_XOR(x) FROM bi_bit_and_vals
--@ call mysql
SELECT * FROM bi_groupby_003_bit_and ORDER BY 1, 2, 3;
--@ call pg
SELECT * FROM bi_groupby_003_bit_and ORDER BY 1, 2, 3;
--@ object bi_groupby_004_bit_or groupby
-- BIT_OR
CREATE VIEW bi_groupby_004_bit_or (c1, c2, c3) AS SELECT BIT_AND(x), BIT_OR(x), BIT_XOR(x) FROM bi_bit_or_vals
--@ call mysql
SELECT * FROM bi_groupby_004_bit_or ORDER BY 1, 2, 3;
--@ call pg
SELECT * FROM bi_groupby_004_bit_or ORDER BY 1, 2, 3;
--@ object bi_groupby_005_bit_xor groupby
-- BIT_XOR
CREATE VIEW bi_groupby_005_bit_xor (c1, c2, c3) AS SELECT BIT_AND(x), BIT_OR(x), BIT_XOR(x) FROM bi_bit_xor_vals
--@ call mysql
SELECT * FROM bi_groupby_005_bit_xor ORDER BY 1, 2, 3;
--@ call pg
SELECT * FROM bi_groupby_005_bit_xor ORDER BY 1, 2, 3;
--@ object bi_groupby_008_count_distinct groupby
-- COUNT DISTINCT
CREATE VIEW bi_groupby_008_count_distinct (c1) AS SELECT COUNT(DISTINCT (name)) FROM bi_count_distinct_student
--@ call mysql
SELECT * FROM bi_groupby_008_count_distinct ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_008_count_distinct ORDER BY 1;
--@ object bi_groupby_009_max groupby
-- MAX
CREATE VIEW bi_groupby_009_max (c1, c2) AS SELECT name, MAX(score) FROM bi_max_student GROUP BY name
--@ call mysql
SELECT * FROM bi_groupby_009_max ORDER BY 1, 2;
--@ call pg
SELECT * FROM bi_groupby_009_max ORDER BY 1, 2;
--@ object bi_groupby_010_min groupby
-- MIN
CREATE VIEW bi_groupby_010_min (c1, c2) AS SELECT name, MIN(score) FROM bi_min_student GROUP BY name
--@ call mysql
SELECT * FROM bi_groupby_010_min ORDER BY 1, 2;
--@ call pg
SELECT * FROM bi_groupby_010_min ORDER BY 1, 2;
--@ object bi_groupby_011_std groupby
-- STD
CREATE VIEW bi_groupby_011_std (c1, c2, c3, c4) AS SELECT category, STDDEV_POP(x), STDDEV_SAMP(x), VAR_POP(x) 
  FROM bi_std_stats GROUP BY category
--@ call mysql
SELECT * FROM bi_groupby_011_std ORDER BY 1, 2, 3, 4;
--@ call pg
SELECT * FROM bi_groupby_011_std ORDER BY 1, 2, 3, 4;
--@ object bi_groupby_012_stddev groupby
-- STDDEV
CREATE VIEW bi_groupby_012_stddev (c1, c2, c3, c4) AS SELECT category, STDDEV_POP(x), STDDEV_SAMP(x), VAR_POP(x) 
  FROM bi_stddev_stats GROUP BY category
--@ call mysql
SELECT * FROM bi_groupby_012_stddev ORDER BY 1, 2, 3, 4;
--@ call pg
SELECT * FROM bi_groupby_012_stddev ORDER BY 1, 2, 3, 4;
--@ object bi_groupby_013_stddev_pop groupby
-- STDDEV_POP
CREATE VIEW bi_groupby_013_stddev_pop (c1, c2, c3, c4) AS SELECT category, STDDEV_POP(x), STDDEV_SAMP(x), VAR_POP(x) 
  FROM bi_stddev_pop_stats GROUP BY category
--@ call mysql
SELECT * FROM bi_groupby_013_stddev_pop ORDER BY 1, 2, 3, 4;
--@ call pg
SELECT * FROM bi_groupby_013_stddev_pop ORDER BY 1, 2, 3, 4;
--@ object bi_groupby_014_sum groupby
-- SUM
CREATE VIEW bi_groupby_014_sum (c1) AS SELECT SUM(sales_value) FROM bi_sum_sales
--@ call mysql
SELECT * FROM bi_groupby_014_sum ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_014_sum ORDER BY 1;
--@ object bi_groupby_015_sum groupby
-- SUM
CREATE VIEW bi_groupby_015_sum (c1) AS SELECT SUM(DISTINCT(sales_value)) FROM bi_sum_sales
--@ call mysql
SELECT * FROM bi_groupby_015_sum ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_015_sum ORDER BY 1;
--@ object bi_groupby_016_variance groupby
-- VARIANCE
CREATE VIEW bi_groupby_016_variance (c1) AS SELECT VARIANCE(i) FROM bi_variance_v
--@ call mysql
SELECT * FROM bi_groupby_016_variance ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_016_variance ORDER BY 1;
--@ object bi_groupby_017_variance groupby
-- VARIANCE
CREATE VIEW bi_groupby_017_variance (c1) AS SELECT VARIANCE(i) FROM bi_variance_v
--@ call mysql
SELECT * FROM bi_groupby_017_variance ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_017_variance ORDER BY 1;
--@ object bi_groupby_018_var_pop groupby
-- VAR_POP
CREATE VIEW bi_groupby_018_var_pop (c1) AS SELECT VAR_POP(i) FROM bi_var_pop_v
--@ call mysql
SELECT * FROM bi_groupby_018_var_pop ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_018_var_pop ORDER BY 1;
--@ object bi_groupby_019_var_pop groupby
-- VAR_POP
CREATE VIEW bi_groupby_019_var_pop (c1) AS SELECT VAR_POP(i) FROM bi_var_pop_v
--@ call mysql
SELECT * FROM bi_groupby_019_var_pop ORDER BY 1;
--@ call pg
SELECT * FROM bi_groupby_019_var_pop ORDER BY 1;
--@ object bi_groupby_020_var_samp groupby
-- VAR_SAMP
CREATE VIEW bi_groupby_020_var_samp (c1, c2, c3, c4) AS SELECT category, STDDEV_POP(x), STDDEV_SAMP(x), VAR_POP(x) 
  FROM bi_var_samp_stats GROUP BY category
--@ call mysql
SELECT * FROM bi_groupby_020_var_samp ORDER BY 1, 2, 3, 4;
--@ call pg
SELECT * FROM bi_groupby_020_var_samp ORDER BY 1, 2, 3, 4;
--@ object bi_numeric_001_abs numeric
-- ABS
CREATE VIEW bi_numeric_001_abs (c1) AS SELECT ABS(42)
--@ call mysql
SELECT * FROM bi_numeric_001_abs;
--@ call pg
SELECT * FROM bi_numeric_001_abs;
--@ object bi_numeric_002_abs numeric
-- ABS
CREATE VIEW bi_numeric_002_abs (c1) AS SELECT ABS(-42)
--@ call mysql
SELECT * FROM bi_numeric_002_abs;
--@ call pg
SELECT * FROM bi_numeric_002_abs;
--@ object bi_numeric_003_abs numeric
-- ABS
CREATE VIEW bi_numeric_003_abs (c1) AS SELECT ABS(DATE '1994-01-01')
--@ call mysql
SELECT * FROM bi_numeric_003_abs;
--@ call pg
SELECT * FROM bi_numeric_003_abs;
--@ object bi_numeric_004_acos numeric
-- ACOS
CREATE VIEW bi_numeric_004_acos (c1) AS SELECT ACOS(1)
--@ call mysql
SELECT * FROM bi_numeric_004_acos;
--@ call pg
SELECT * FROM bi_numeric_004_acos;
--@ object bi_numeric_005_acos numeric
-- ACOS
CREATE VIEW bi_numeric_005_acos (c1) AS SELECT ACOS(1.0001)
--@ call mysql
SELECT * FROM bi_numeric_005_acos;
--@ call pg
SELECT * FROM bi_numeric_005_acos;
--@ object bi_numeric_006_acos numeric
-- ACOS
CREATE VIEW bi_numeric_006_acos (c1) AS SELECT ACOS(0)
--@ call mysql
SELECT * FROM bi_numeric_006_acos;
--@ call pg
SELECT * FROM bi_numeric_006_acos;
--@ object bi_numeric_007_acos numeric
-- ACOS
CREATE VIEW bi_numeric_007_acos (c1) AS SELECT ACOS(0.234)
--@ call mysql
SELECT * FROM bi_numeric_007_acos;
--@ call pg
SELECT * FROM bi_numeric_007_acos;
--@ object bi_numeric_008_asin numeric
-- ASIN
CREATE VIEW bi_numeric_008_asin (c1) AS SELECT ASIN(0.2)
--@ call mysql
SELECT * FROM bi_numeric_008_asin;
--@ call pg
SELECT * FROM bi_numeric_008_asin;
--@ object bi_numeric_009_asin numeric
-- ASIN
CREATE VIEW bi_numeric_009_asin (c1) AS SELECT ASIN('foo')
--@ call mysql
SELECT * FROM bi_numeric_009_asin;
--@ call pg
SELECT * FROM bi_numeric_009_asin;
--@ object bi_numeric_010_atan numeric
-- ATAN
CREATE VIEW bi_numeric_010_atan (c1) AS SELECT ATAN(2)
--@ call mysql
SELECT * FROM bi_numeric_010_atan;
--@ call pg
SELECT * FROM bi_numeric_010_atan;
--@ object bi_numeric_011_atan numeric
-- ATAN
CREATE VIEW bi_numeric_011_atan (c1) AS SELECT ATAN(-2)
--@ call mysql
SELECT * FROM bi_numeric_011_atan;
--@ call pg
SELECT * FROM bi_numeric_011_atan;
--@ object bi_numeric_012_atan2 numeric
-- ATAN2
CREATE VIEW bi_numeric_012_atan2 (c1) AS SELECT ATAN(-2,2)
--@ call mysql
SELECT * FROM bi_numeric_012_atan2;
--@ call pg
SELECT * FROM bi_numeric_012_atan2;
--@ object bi_numeric_013_atan2 numeric
-- ATAN2
CREATE VIEW bi_numeric_013_atan2 (c1) AS SELECT ATAN2(PI(),0)
--@ call mysql
SELECT * FROM bi_numeric_013_atan2;
--@ call pg
SELECT * FROM bi_numeric_013_atan2;
--@ object bi_numeric_014_ceiling numeric
-- CEILING
CREATE VIEW bi_numeric_014_ceiling (c1) AS SELECT CEILING(1.23)
--@ call mysql
SELECT * FROM bi_numeric_014_ceiling;
--@ call pg
SELECT * FROM bi_numeric_014_ceiling;
--@ object bi_numeric_015_ceiling numeric
-- CEILING
CREATE VIEW bi_numeric_015_ceiling (c1) AS SELECT CEILING(-1.23)
--@ call mysql
SELECT * FROM bi_numeric_015_ceiling;
--@ call pg
SELECT * FROM bi_numeric_015_ceiling;
--@ object bi_numeric_016_conv numeric
-- CONV
CREATE VIEW bi_numeric_016_conv (c1) AS SELECT CONV('a',16,2)
--@ call mysql
SELECT * FROM bi_numeric_016_conv;
--@ call pg
SELECT * FROM bi_numeric_016_conv;
--@ object bi_numeric_017_conv numeric
-- CONV
CREATE VIEW bi_numeric_017_conv (c1) AS SELECT CONV('6E',18,8)
--@ call mysql
SELECT * FROM bi_numeric_017_conv;
--@ call pg
SELECT * FROM bi_numeric_017_conv;
--@ object bi_numeric_018_conv numeric
-- CONV
CREATE VIEW bi_numeric_018_conv (c1) AS SELECT CONV(-17,10,-18)
--@ call mysql
SELECT * FROM bi_numeric_018_conv;
--@ call pg
SELECT * FROM bi_numeric_018_conv;
--@ object bi_numeric_019_conv numeric
-- CONV
CREATE VIEW bi_numeric_019_conv (c1) AS SELECT CONV(12+'10'+'10'+0xa,10,10)
--@ call mysql
SELECT * FROM bi_numeric_019_conv;
--@ call pg
SELECT * FROM bi_numeric_019_conv;
--@ object bi_numeric_020_cos numeric
-- COS
CREATE VIEW bi_numeric_020_cos (c1) AS SELECT COS(PI())
--@ call mysql
SELECT * FROM bi_numeric_020_cos;
--@ call pg
SELECT * FROM bi_numeric_020_cos;
--@ object bi_numeric_021_cot numeric
-- COT
CREATE VIEW bi_numeric_021_cot (c1) AS SELECT COT(42)
--@ call mysql
SELECT * FROM bi_numeric_021_cot;
--@ call pg
SELECT * FROM bi_numeric_021_cot;
--@ object bi_numeric_022_cot numeric
-- COT
CREATE VIEW bi_numeric_022_cot (c1) AS SELECT COT(12)
--@ call mysql
SELECT * FROM bi_numeric_022_cot;
--@ call pg
SELECT * FROM bi_numeric_022_cot;
--@ object bi_numeric_024_crc32 numeric
-- CRC32
CREATE VIEW bi_numeric_024_crc32 (c1) AS SELECT CRC32(CRC32('Maria'),'DB')
--@ call mysql
SELECT * FROM bi_numeric_024_crc32;
--@ call pg
SELECT * FROM bi_numeric_024_crc32;
--@ object bi_numeric_025_crc32c numeric
-- CRC32C
CREATE VIEW bi_numeric_025_crc32c (c1) AS SELECT CRC32C('MariaDB')
--@ call mysql
SELECT * FROM bi_numeric_025_crc32c;
--@ call pg
SELECT * FROM bi_numeric_025_crc32c;
--@ object bi_numeric_026_crc32c numeric
-- CRC32C
CREATE VIEW bi_numeric_026_crc32c (c1) AS SELECT CRC32C(CRC32C('Maria'),'DB')
--@ call mysql
SELECT * FROM bi_numeric_026_crc32c;
--@ call pg
SELECT * FROM bi_numeric_026_crc32c;
--@ object bi_numeric_027_degrees numeric
-- DEGREES
CREATE VIEW bi_numeric_027_degrees (c1) AS SELECT DEGREES(PI())
--@ call mysql
SELECT * FROM bi_numeric_027_degrees;
--@ call pg
SELECT * FROM bi_numeric_027_degrees;
--@ object bi_numeric_028_degrees numeric
-- DEGREES
CREATE VIEW bi_numeric_028_degrees (c1) AS SELECT DEGREES(PI() / 2)
--@ call mysql
SELECT * FROM bi_numeric_028_degrees;
--@ call pg
SELECT * FROM bi_numeric_028_degrees;
--@ object bi_numeric_029_degrees numeric
-- DEGREES
CREATE VIEW bi_numeric_029_degrees (c1) AS SELECT DEGREES(45)
--@ call mysql
SELECT * FROM bi_numeric_029_degrees;
--@ call pg
SELECT * FROM bi_numeric_029_degrees;
--@ object bi_numeric_030_div numeric
-- DIV
CREATE VIEW bi_numeric_030_div (c1) AS SELECT 300 DIV 7
--@ call mysql
SELECT * FROM bi_numeric_030_div;
--@ call pg
SELECT * FROM bi_numeric_030_div;
--@ object bi_numeric_031_div numeric
-- DIV
CREATE VIEW bi_numeric_031_div (c1) AS SELECT 300 DIV 0
--@ call mysql
SELECT * FROM bi_numeric_031_div;
--@ call pg
SELECT * FROM bi_numeric_031_div;
--@ object bi_numeric_032_exp numeric
-- EXP
CREATE VIEW bi_numeric_032_exp (c1) AS SELECT EXP(2)
--@ call mysql
SELECT * FROM bi_numeric_032_exp;
--@ call pg
SELECT * FROM bi_numeric_032_exp;
--@ object bi_numeric_033_exp numeric
-- EXP
CREATE VIEW bi_numeric_033_exp (c1) AS SELECT EXP(-2)
--@ call mysql
SELECT * FROM bi_numeric_033_exp;
--@ call pg
SELECT * FROM bi_numeric_033_exp;
--@ object bi_numeric_034_exp numeric
-- EXP
CREATE VIEW bi_numeric_034_exp (c1) AS SELECT EXP(0)
--@ call mysql
SELECT * FROM bi_numeric_034_exp;
--@ call pg
SELECT * FROM bi_numeric_034_exp;
--@ object bi_numeric_035_exp numeric
-- EXP
CREATE VIEW bi_numeric_035_exp (c1) AS SELECT EXP(NULL)
--@ call mysql
SELECT * FROM bi_numeric_035_exp;
--@ call pg
SELECT * FROM bi_numeric_035_exp;
--@ object bi_numeric_036_floor numeric
-- FLOOR
CREATE VIEW bi_numeric_036_floor (c1) AS SELECT FLOOR(1.23)
--@ call mysql
SELECT * FROM bi_numeric_036_floor;
--@ call pg
SELECT * FROM bi_numeric_036_floor;
--@ object bi_numeric_037_floor numeric
-- FLOOR
CREATE VIEW bi_numeric_037_floor (c1) AS SELECT FLOOR(-1.23)
--@ call mysql
SELECT * FROM bi_numeric_037_floor;
--@ call pg
SELECT * FROM bi_numeric_037_floor;
--@ object bi_numeric_038_ln numeric
-- LN
CREATE VIEW bi_numeric_038_ln (c1) AS SELECT LN(2)
--@ call mysql
SELECT * FROM bi_numeric_038_ln;
--@ call pg
SELECT * FROM bi_numeric_038_ln;
--@ object bi_numeric_039_ln numeric
-- LN
CREATE VIEW bi_numeric_039_ln (c1) AS SELECT LN(-2)
--@ call mysql
SELECT * FROM bi_numeric_039_ln;
--@ call pg
SELECT * FROM bi_numeric_039_ln;
--@ object bi_numeric_040_log numeric
-- LOG
CREATE VIEW bi_numeric_040_log (c1) AS SELECT LOG(2)
--@ call mysql
SELECT * FROM bi_numeric_040_log;
--@ call pg
SELECT * FROM bi_numeric_040_log;
--@ object bi_numeric_041_log numeric
-- LOG
CREATE VIEW bi_numeric_041_log (c1) AS SELECT LOG(-2)
--@ call mysql
SELECT * FROM bi_numeric_041_log;
--@ call pg
SELECT * FROM bi_numeric_041_log;
--@ object bi_numeric_042_log10 numeric
-- LOG10
CREATE VIEW bi_numeric_042_log10 (c1) AS SELECT LOG10(2)
--@ call mysql
SELECT * FROM bi_numeric_042_log10;
--@ call pg
SELECT * FROM bi_numeric_042_log10;
--@ object bi_numeric_043_log10 numeric
-- LOG10
CREATE VIEW bi_numeric_043_log10 (c1) AS SELECT LOG10(100)
--@ call mysql
SELECT * FROM bi_numeric_043_log10;
--@ call pg
SELECT * FROM bi_numeric_043_log10;
--@ object bi_numeric_044_log10 numeric
-- LOG10
CREATE VIEW bi_numeric_044_log10 (c1) AS SELECT LOG10(-100)
--@ call mysql
SELECT * FROM bi_numeric_044_log10;
--@ call pg
SELECT * FROM bi_numeric_044_log10;
--@ object bi_numeric_045_log2 numeric
-- LOG2
CREATE VIEW bi_numeric_045_log2 (c1) AS SELECT LOG2(4398046511104)
--@ call mysql
SELECT * FROM bi_numeric_045_log2;
--@ call pg
SELECT * FROM bi_numeric_045_log2;
--@ object bi_numeric_046_log2 numeric
-- LOG2
CREATE VIEW bi_numeric_046_log2 (c1) AS SELECT LOG2(65536)
--@ call mysql
SELECT * FROM bi_numeric_046_log2;
--@ call pg
SELECT * FROM bi_numeric_046_log2;
--@ object bi_numeric_047_log2 numeric
-- LOG2
CREATE VIEW bi_numeric_047_log2 (c1) AS SELECT LOG2(-100)
--@ call mysql
SELECT * FROM bi_numeric_047_log2;
--@ call pg
SELECT * FROM bi_numeric_047_log2;
--@ object bi_numeric_048_mod numeric
-- MOD
CREATE VIEW bi_numeric_048_mod (c1) AS SELECT 1042 % 50
--@ call mysql
SELECT * FROM bi_numeric_048_mod;
--@ call pg
SELECT * FROM bi_numeric_048_mod;
--@ object bi_numeric_049_mod numeric
-- MOD
CREATE VIEW bi_numeric_049_mod (c1) AS SELECT MOD(234, 10)
--@ call mysql
SELECT * FROM bi_numeric_049_mod;
--@ call pg
SELECT * FROM bi_numeric_049_mod;
--@ object bi_numeric_050_mod numeric
-- MOD
CREATE VIEW bi_numeric_050_mod (c1) AS SELECT 253 % 7
--@ call mysql
SELECT * FROM bi_numeric_050_mod;
--@ call pg
SELECT * FROM bi_numeric_050_mod;
--@ object bi_numeric_051_mod numeric
-- MOD
CREATE VIEW bi_numeric_051_mod (c1) AS SELECT MOD(29,9)
--@ call mysql
SELECT * FROM bi_numeric_051_mod;
--@ call pg
SELECT * FROM bi_numeric_051_mod;
--@ object bi_numeric_052_mod numeric
-- MOD
CREATE VIEW bi_numeric_052_mod (c1) AS SELECT 29 MOD 9
--@ call mysql
SELECT * FROM bi_numeric_052_mod;
--@ call pg
SELECT * FROM bi_numeric_052_mod;
--@ object bi_numeric_053_oct numeric
-- OCT
CREATE VIEW bi_numeric_053_oct (c1) AS SELECT OCT(34)
--@ call mysql
SELECT * FROM bi_numeric_053_oct;
--@ call pg
SELECT * FROM bi_numeric_053_oct;
--@ object bi_numeric_054_oct numeric
-- OCT
CREATE VIEW bi_numeric_054_oct (c1) AS SELECT OCT(12)
--@ call mysql
SELECT * FROM bi_numeric_054_oct;
--@ call pg
SELECT * FROM bi_numeric_054_oct;
--@ object bi_numeric_055_pi numeric
-- PI
CREATE VIEW bi_numeric_055_pi (c1) AS SELECT PI()
--@ call mysql
SELECT * FROM bi_numeric_055_pi;
--@ call pg
SELECT * FROM bi_numeric_055_pi;
--@ object bi_numeric_056_pi numeric
-- PI
CREATE VIEW bi_numeric_056_pi (c1) AS SELECT PI()+0.0000000000000000000000
--@ call mysql
SELECT * FROM bi_numeric_056_pi;
--@ call pg
SELECT * FROM bi_numeric_056_pi;
--@ object bi_numeric_057_pow numeric
-- POW
CREATE VIEW bi_numeric_057_pow (c1) AS SELECT POW(2,3)
--@ call mysql
SELECT * FROM bi_numeric_057_pow;
--@ call pg
SELECT * FROM bi_numeric_057_pow;
--@ object bi_numeric_058_pow numeric
-- POW
CREATE VIEW bi_numeric_058_pow (c1) AS SELECT POW(2,-2)
--@ call mysql
SELECT * FROM bi_numeric_058_pow;
--@ call pg
SELECT * FROM bi_numeric_058_pow;
--@ object bi_numeric_059_radians numeric
-- RADIANS
CREATE VIEW bi_numeric_059_radians (c1) AS SELECT RADIANS(45)
--@ call mysql
SELECT * FROM bi_numeric_059_radians;
--@ call pg
SELECT * FROM bi_numeric_059_radians;
--@ object bi_numeric_060_radians numeric
-- RADIANS
CREATE VIEW bi_numeric_060_radians (c1) AS SELECT RADIANS(90)
--@ call mysql
SELECT * FROM bi_numeric_060_radians;
--@ call pg
SELECT * FROM bi_numeric_060_radians;
--@ object bi_numeric_061_radians numeric
-- RADIANS
CREATE VIEW bi_numeric_061_radians (c1) AS SELECT RADIANS(PI())
--@ call mysql
SELECT * FROM bi_numeric_061_radians;
--@ call pg
SELECT * FROM bi_numeric_061_radians;
--@ object bi_numeric_062_radians numeric
-- RADIANS
CREATE VIEW bi_numeric_062_radians (c1) AS SELECT RADIANS(180)
--@ call mysql
SELECT * FROM bi_numeric_062_radians;
--@ call pg
SELECT * FROM bi_numeric_062_radians;
--@ object bi_numeric_063_round numeric
-- ROUND
CREATE VIEW bi_numeric_063_round (c1) AS SELECT ROUND(-1.23)
--@ call mysql
SELECT * FROM bi_numeric_063_round;
--@ call pg
SELECT * FROM bi_numeric_063_round;
--@ object bi_numeric_064_round numeric
-- ROUND
CREATE VIEW bi_numeric_064_round (c1) AS SELECT ROUND(-1.58)
--@ call mysql
SELECT * FROM bi_numeric_064_round;
--@ call pg
SELECT * FROM bi_numeric_064_round;
--@ object bi_numeric_065_round numeric
-- ROUND
CREATE VIEW bi_numeric_065_round (c1) AS SELECT ROUND(1.58)
--@ call mysql
SELECT * FROM bi_numeric_065_round;
--@ call pg
SELECT * FROM bi_numeric_065_round;
--@ object bi_numeric_066_round numeric
-- ROUND
CREATE VIEW bi_numeric_066_round (c1) AS SELECT ROUND(1.298, 1)
--@ call mysql
SELECT * FROM bi_numeric_066_round;
--@ call pg
SELECT * FROM bi_numeric_066_round;
--@ object bi_numeric_067_round numeric
-- ROUND
CREATE VIEW bi_numeric_067_round (c1) AS SELECT ROUND(1.298, 0)
--@ call mysql
SELECT * FROM bi_numeric_067_round;
--@ call pg
SELECT * FROM bi_numeric_067_round;
--@ object bi_numeric_068_round numeric
-- ROUND
CREATE VIEW bi_numeric_068_round (c1) AS SELECT ROUND(23.298, -1)
--@ call mysql
SELECT * FROM bi_numeric_068_round;
--@ call pg
SELECT * FROM bi_numeric_068_round;
--@ object bi_numeric_069_sign numeric
-- SIGN
CREATE VIEW bi_numeric_069_sign (c1) AS SELECT SIGN(-32)
--@ call mysql
SELECT * FROM bi_numeric_069_sign;
--@ call pg
SELECT * FROM bi_numeric_069_sign;
--@ object bi_numeric_070_sign numeric
-- SIGN
CREATE VIEW bi_numeric_070_sign (c1) AS SELECT SIGN(0)
--@ call mysql
SELECT * FROM bi_numeric_070_sign;
--@ call pg
SELECT * FROM bi_numeric_070_sign;
--@ object bi_numeric_071_sign numeric
-- SIGN
CREATE VIEW bi_numeric_071_sign (c1) AS SELECT SIGN(234)
--@ call mysql
SELECT * FROM bi_numeric_071_sign;
--@ call pg
SELECT * FROM bi_numeric_071_sign;
--@ object bi_numeric_072_sin numeric
-- SIN
CREATE VIEW bi_numeric_072_sin (c1) AS SELECT SIN(1.5707963267948966)
--@ call mysql
SELECT * FROM bi_numeric_072_sin;
--@ call pg
SELECT * FROM bi_numeric_072_sin;
--@ object bi_numeric_073_sin numeric
-- SIN
CREATE VIEW bi_numeric_073_sin (c1) AS SELECT SIN(PI())
--@ call mysql
SELECT * FROM bi_numeric_073_sin;
--@ call pg
SELECT * FROM bi_numeric_073_sin;
--@ object bi_numeric_074_sin numeric
-- SIN
CREATE VIEW bi_numeric_074_sin (c1) AS SELECT ROUND(SIN(PI()))
--@ call mysql
SELECT * FROM bi_numeric_074_sin;
--@ call pg
SELECT * FROM bi_numeric_074_sin;
--@ object bi_numeric_075_sqrt numeric
-- SQRT
CREATE VIEW bi_numeric_075_sqrt (c1) AS SELECT SQRT(4)
--@ call mysql
SELECT * FROM bi_numeric_075_sqrt;
--@ call pg
SELECT * FROM bi_numeric_075_sqrt;
--@ object bi_numeric_076_sqrt numeric
-- SQRT
CREATE VIEW bi_numeric_076_sqrt (c1) AS SELECT SQRT(20)
--@ call mysql
SELECT * FROM bi_numeric_076_sqrt;
--@ call pg
SELECT * FROM bi_numeric_076_sqrt;
--@ object bi_numeric_077_sqrt numeric
-- SQRT
CREATE VIEW bi_numeric_077_sqrt (c1) AS SELECT SQRT(-16)
--@ call mysql
SELECT * FROM bi_numeric_077_sqrt;
--@ call pg
SELECT * FROM bi_numeric_077_sqrt;
--@ object bi_numeric_078_sqrt numeric
-- SQRT
CREATE VIEW bi_numeric_078_sqrt (c1) AS SELECT SQRT(1764)
--@ call mysql
SELECT * FROM bi_numeric_078_sqrt;
--@ call pg
SELECT * FROM bi_numeric_078_sqrt;
--@ object bi_numeric_079_tan numeric
-- TAN
CREATE VIEW bi_numeric_079_tan (c1) AS SELECT TAN(0.7853981633974483)
--@ call mysql
SELECT * FROM bi_numeric_079_tan;
--@ call pg
SELECT * FROM bi_numeric_079_tan;
--@ object bi_numeric_080_tan numeric
-- TAN
CREATE VIEW bi_numeric_080_tan (c1) AS SELECT TAN(PI())
--@ call mysql
SELECT * FROM bi_numeric_080_tan;
--@ call pg
SELECT * FROM bi_numeric_080_tan;
--@ object bi_numeric_081_tan numeric
-- TAN
CREATE VIEW bi_numeric_081_tan (c1) AS SELECT TAN(PI()+1)
--@ call mysql
SELECT * FROM bi_numeric_081_tan;
--@ call pg
SELECT * FROM bi_numeric_081_tan;
--@ object bi_numeric_082_tan numeric
-- TAN
CREATE VIEW bi_numeric_082_tan (c1) AS SELECT TAN(RADIANS(PI()))
--@ call mysql
SELECT * FROM bi_numeric_082_tan;
--@ call pg
SELECT * FROM bi_numeric_082_tan;
--@ object bi_numeric_084_truncate numeric
-- TRUNCATE
CREATE VIEW bi_numeric_084_truncate (c1) AS SELECT TRUNCATE(1.223,1)
--@ call mysql
SELECT * FROM bi_numeric_084_truncate;
--@ call pg
SELECT * FROM bi_numeric_084_truncate;
--@ object bi_numeric_085_truncate numeric
-- TRUNCATE
CREATE VIEW bi_numeric_085_truncate (c1) AS SELECT TRUNCATE(1.999,1)
--@ call mysql
SELECT * FROM bi_numeric_085_truncate;
--@ call pg
SELECT * FROM bi_numeric_085_truncate;
--@ object bi_numeric_086_truncate numeric
-- TRUNCATE
CREATE VIEW bi_numeric_086_truncate (c1) AS SELECT TRUNCATE(1.999,0)
--@ call mysql
SELECT * FROM bi_numeric_086_truncate;
--@ call pg
SELECT * FROM bi_numeric_086_truncate;
--@ object bi_numeric_087_truncate numeric
-- TRUNCATE
CREATE VIEW bi_numeric_087_truncate (c1) AS SELECT TRUNCATE(-1.999,1)
--@ call mysql
SELECT * FROM bi_numeric_087_truncate;
--@ call pg
SELECT * FROM bi_numeric_087_truncate;
--@ object bi_numeric_088_truncate numeric
-- TRUNCATE
CREATE VIEW bi_numeric_088_truncate (c1) AS SELECT TRUNCATE(122,-2)
--@ call mysql
SELECT * FROM bi_numeric_088_truncate;
--@ call pg
SELECT * FROM bi_numeric_088_truncate;
--@ object bi_numeric_089_truncate numeric
-- TRUNCATE
CREATE VIEW bi_numeric_089_truncate (c1) AS SELECT TRUNCATE(10.28100,0)
--@ call mysql
SELECT * FROM bi_numeric_089_truncate;
--@ call pg
SELECT * FROM bi_numeric_089_truncate;
--@ object bi_string_001_ascii string
-- ASCII
CREATE VIEW bi_string_001_ascii (c1) AS SELECT ASCII(9)
--@ call mysql
SELECT * FROM bi_string_001_ascii;
--@ call pg
SELECT * FROM bi_string_001_ascii;
--@ object bi_string_002_ascii string
-- ASCII
CREATE VIEW bi_string_002_ascii (c1) AS SELECT ASCII('9')
--@ call mysql
SELECT * FROM bi_string_002_ascii;
--@ call pg
SELECT * FROM bi_string_002_ascii;
--@ object bi_string_003_ascii string
-- ASCII
CREATE VIEW bi_string_003_ascii (c1) AS SELECT ASCII('abc')
--@ call mysql
SELECT * FROM bi_string_003_ascii;
--@ call pg
SELECT * FROM bi_string_003_ascii;
--@ object bi_string_004_bin string
-- BIN
CREATE VIEW bi_string_004_bin (c1) AS SELECT BIN(12)
--@ call mysql
SELECT * FROM bi_string_004_bin;
--@ call pg
SELECT * FROM bi_string_004_bin;
--@ object bi_string_005_binary_operator string
-- BINARY Operator
CREATE VIEW bi_string_005_binary_operator (c1) AS SELECT 'a' = 'A'
--@ call mysql
SELECT * FROM bi_string_005_binary_operator;
--@ call pg
SELECT * FROM bi_string_005_binary_operator;
--@ object bi_string_006_binary_operator string
-- BINARY Operator
CREATE VIEW bi_string_006_binary_operator (c1) AS SELECT BINARY 'a' = 'A'
--@ call mysql
SELECT * FROM bi_string_006_binary_operator;
--@ call pg
SELECT * FROM bi_string_006_binary_operator;
--@ object bi_string_007_binary_operator string
-- BINARY Operator
CREATE VIEW bi_string_007_binary_operator (c1) AS SELECT 'a' = 'a '
--@ call mysql
SELECT * FROM bi_string_007_binary_operator;
--@ call pg
SELECT * FROM bi_string_007_binary_operator;
--@ object bi_string_008_binary_operator string
-- BINARY Operator
CREATE VIEW bi_string_008_binary_operator (c1) AS SELECT BINARY 'a' = 'a '
--@ call mysql
SELECT * FROM bi_string_008_binary_operator;
--@ call pg
SELECT * FROM bi_string_008_binary_operator;
--@ object bi_string_009_bit_length string
-- BIT_LENGTH
CREATE VIEW bi_string_009_bit_length (c1) AS SELECT BIT_LENGTH('text')
--@ call mysql
SELECT * FROM bi_string_009_bit_length;
--@ call pg
SELECT * FROM bi_string_009_bit_length;
--@ object bi_string_010_cast string
-- CAST
CREATE VIEW bi_string_010_cast (c1) AS SELECT CAST("abc" AS BINARY)
--@ call mysql
SELECT * FROM bi_string_010_cast;
--@ call pg
SELECT * FROM bi_string_010_cast;
--@ object bi_string_011_cast string
-- CAST
CREATE VIEW bi_string_011_cast (c1) AS SELECT CAST("1" AS UNSIGNED INTEGER)
--@ call mysql
SELECT * FROM bi_string_011_cast;
--@ call pg
SELECT * FROM bi_string_011_cast;
--@ object bi_string_012_char_function string
-- CHAR Function
CREATE VIEW bi_string_012_char_function (c1) AS SELECT CHAR(77,97,114,'105',97,'68',66)
--@ call mysql
SELECT * FROM bi_string_012_char_function;
--@ call pg
SELECT * FROM bi_string_012_char_function;
--@ object bi_string_013_char_function string
-- CHAR Function
CREATE VIEW bi_string_013_char_function (c1) AS SELECT CHAR(77,77.3,'77.3')
--@ call mysql
SELECT * FROM bi_string_013_char_function;
--@ call pg
SELECT * FROM bi_string_013_char_function;
--@ object bi_string_014_char_length string
-- CHAR_LENGTH
CREATE VIEW bi_string_014_char_length (c1) AS SELECT CHAR_LENGTH('MariaDB')
--@ call mysql
SELECT * FROM bi_string_014_char_length;
--@ call pg
SELECT * FROM bi_string_014_char_length;
--@ object bi_string_015_chr string
-- CHR
CREATE VIEW bi_string_015_chr (c1) AS SELECT CHR(67)
--@ call mysql
SELECT * FROM bi_string_015_chr;
--@ call pg
SELECT * FROM bi_string_015_chr;
--@ object bi_string_016_chr string
-- CHR
CREATE VIEW bi_string_016_chr (c1) AS SELECT CHR('67')
--@ call mysql
SELECT * FROM bi_string_016_chr;
--@ call pg
SELECT * FROM bi_string_016_chr;
--@ object bi_string_017_chr string
-- CHR
CREATE VIEW bi_string_017_chr (c1) AS SELECT CHR('C')
--@ call mysql
SELECT * FROM bi_string_017_chr;
--@ call pg
SELECT * FROM bi_string_017_chr;
--@ object bi_string_018_concat string
-- CONCAT
CREATE VIEW bi_string_018_concat (c1) AS SELECT CONCAT('Ma', 'ria', 'DB')
--@ call mysql
SELECT * FROM bi_string_018_concat;
--@ call pg
SELECT * FROM bi_string_018_concat;
--@ object bi_string_019_concat string
-- CONCAT
CREATE VIEW bi_string_019_concat (c1) AS SELECT CONCAT('Ma', 'ria', NULL, 'DB')
--@ call mysql
SELECT * FROM bi_string_019_concat;
--@ call pg
SELECT * FROM bi_string_019_concat;
--@ object bi_string_020_concat string
-- CONCAT
CREATE VIEW bi_string_020_concat (c1) AS SELECT CONCAT(42.0)
--@ call mysql
SELECT * FROM bi_string_020_concat;
--@ call pg
SELECT * FROM bi_string_020_concat;
--@ object bi_string_021_concat_ws string
-- CONCAT_WS
CREATE VIEW bi_string_021_concat_ws (c1) AS SELECT CONCAT_WS(',','First name','Second name','Last Name')
--@ call mysql
SELECT * FROM bi_string_021_concat_ws;
--@ call pg
SELECT * FROM bi_string_021_concat_ws;
--@ object bi_string_022_concat_ws string
-- CONCAT_WS
CREATE VIEW bi_string_022_concat_ws (c1) AS SELECT CONCAT_WS('-','Floor',NULL,'Room')
--@ call mysql
SELECT * FROM bi_string_022_concat_ws;
--@ call pg
SELECT * FROM bi_string_022_concat_ws;
--@ object bi_string_023_elt string
-- ELT
CREATE VIEW bi_string_023_elt (c1) AS SELECT ELT(1, 'ej', 'Heja', 'hej', 'foo')
--@ call mysql
SELECT * FROM bi_string_023_elt;
--@ call pg
SELECT * FROM bi_string_023_elt;
--@ object bi_string_024_elt string
-- ELT
CREATE VIEW bi_string_024_elt (c1) AS SELECT ELT(4, 'ej', 'Heja', 'hej', 'foo')
--@ call mysql
SELECT * FROM bi_string_024_elt;
--@ call pg
SELECT * FROM bi_string_024_elt;
--@ object bi_string_025_export_set string
-- EXPORT_SET
CREATE VIEW bi_string_025_export_set (c1) AS SELECT EXPORT_SET(5,'Y','N',',',4)
--@ call mysql
SELECT * FROM bi_string_025_export_set;
--@ call pg
SELECT * FROM bi_string_025_export_set;
--@ object bi_string_026_export_set string
-- EXPORT_SET
CREATE VIEW bi_string_026_export_set (c1) AS SELECT EXPORT_SET(6,'1','0',',',10)
--@ call mysql
SELECT * FROM bi_string_026_export_set;
--@ call pg
SELECT * FROM bi_string_026_export_set;
--@ object bi_string_027_extractvalue string
-- EXTRACTVALUE
CREATE VIEW bi_string_027_extractvalue (c1, c2, c3, c4, c5) AS SELECT
    ExtractValue('<a>ccc<b>ddd</b></a>', '/a')            AS val1,
    ExtractValue('<a>ccc<b>ddd</b></a>', '/a/b')          AS val2,
    ExtractValue('<a>ccc<b>ddd</b></a>', '//b')           AS val3,
    ExtractValue('<a>ccc<b>ddd</b></a>', '/b')            AS val4,
    ExtractValue('<a>ccc<b>ddd</b><b>eee</b></a>', '//b') AS val5
--@ call mysql
SELECT * FROM bi_string_027_extractvalue;
--@ call pg
SELECT * FROM bi_string_027_extractvalue;
--@ object bi_string_028_field string
-- FIELD
CREATE VIEW bi_string_028_field (c1) AS SELECT FIELD('ej', 'Hej', 'ej', 'Heja', 'hej', 'foo') 
   AS 'Field Results'
--@ call mysql
SELECT * FROM bi_string_028_field;
--@ call pg
SELECT * FROM bi_string_028_field;
--@ object bi_string_029_field string
-- FIELD
CREATE VIEW bi_string_029_field (c1) AS SELECT FIELD('fo', 'Hej', 'ej', 'Heja', 'hej', 'foo')
   AS 'Field Results'
--@ call mysql
SELECT * FROM bi_string_029_field;
--@ call pg
SELECT * FROM bi_string_029_field;
--@ object bi_string_030_field string
-- FIELD
CREATE VIEW bi_string_030_field (c1) AS SELECT FIELD(1, 2, 3, 4, 5, 1) AS 'Field Results'
--@ call mysql
SELECT * FROM bi_string_030_field;
--@ call pg
SELECT * FROM bi_string_030_field;
--@ object bi_string_031_field string
-- FIELD
CREATE VIEW bi_string_031_field (c1) AS SELECT FIELD(NULL, 2, 3) AS 'Field Results'
--@ call mysql
SELECT * FROM bi_string_031_field;
--@ call pg
SELECT * FROM bi_string_031_field;
--@ object bi_string_033_find_in_set string
-- FIND_IN_SET
CREATE VIEW bi_string_033_find_in_set (c1) AS SELECT FIND_IN_SET('b','a,b,c,d') AS "Found Results"
--@ call mysql
SELECT * FROM bi_string_033_find_in_set;
--@ call pg
SELECT * FROM bi_string_033_find_in_set;
--@ object bi_string_034_format string
-- FORMAT
CREATE VIEW bi_string_034_format (c1) AS SELECT FORMAT(1234567890.09876543210, 4) AS 'Format'
--@ call mysql
SELECT * FROM bi_string_034_format;
--@ call pg
SELECT * FROM bi_string_034_format;
--@ object bi_string_035_format string
-- FORMAT
CREATE VIEW bi_string_035_format (c1) AS SELECT FORMAT(1234567.89, 4) AS 'Format'
--@ call mysql
SELECT * FROM bi_string_035_format;
--@ call pg
SELECT * FROM bi_string_035_format;
--@ object bi_string_036_format string
-- FORMAT
CREATE VIEW bi_string_036_format (c1) AS SELECT FORMAT(1234567.89, 0) AS 'Format'
--@ call mysql
SELECT * FROM bi_string_036_format;
--@ call pg
SELECT * FROM bi_string_036_format;
--@ object bi_string_037_hex string
-- HEX
CREATE VIEW bi_string_037_hex (c1) AS SELECT HEX(255)
--@ call mysql
SELECT * FROM bi_string_037_hex;
--@ call pg
SELECT * FROM bi_string_037_hex;
--@ object bi_string_038_hex string
-- HEX
CREATE VIEW bi_string_038_hex (c1) AS SELECT 0x4D617269614442
--@ call mysql
SELECT * FROM bi_string_038_hex;
--@ call pg
SELECT * FROM bi_string_038_hex;
--@ object bi_string_039_hex string
-- HEX
CREATE VIEW bi_string_039_hex (c1) AS SELECT HEX('MariaDB')
--@ call mysql
SELECT * FROM bi_string_039_hex;
--@ call pg
SELECT * FROM bi_string_039_hex;
--@ object bi_string_040_insert_function string
-- INSERT Function
CREATE VIEW bi_string_040_insert_function (c1) AS SELECT INSERT('Quadratic', 3, 4, 'What')
--@ call mysql
SELECT * FROM bi_string_040_insert_function;
--@ call pg
SELECT * FROM bi_string_040_insert_function;
--@ object bi_string_041_insert_function string
-- INSERT Function
CREATE VIEW bi_string_041_insert_function (c1) AS SELECT INSERT('Quadratic', -1, 4, 'What')
--@ call mysql
SELECT * FROM bi_string_041_insert_function;
--@ call pg
SELECT * FROM bi_string_041_insert_function;
--@ object bi_string_042_insert_function string
-- INSERT Function
CREATE VIEW bi_string_042_insert_function (c1) AS SELECT INSERT('Quadratic', 3, 100, 'What')
--@ call mysql
SELECT * FROM bi_string_042_insert_function;
--@ call pg
SELECT * FROM bi_string_042_insert_function;
--@ object bi_string_043_instr string
-- INSTR
CREATE VIEW bi_string_043_instr (c1) AS SELECT INSTR('foobarbar', 'bar')
--@ call mysql
SELECT * FROM bi_string_043_instr;
--@ call pg
SELECT * FROM bi_string_043_instr;
--@ object bi_string_044_instr string
-- INSTR
CREATE VIEW bi_string_044_instr (c1) AS SELECT INSTR('My', 'Maria')
--@ call mysql
SELECT * FROM bi_string_044_instr;
--@ call pg
SELECT * FROM bi_string_044_instr;
--@ object bi_string_045_left string
-- LEFT
CREATE VIEW bi_string_045_left (c1) AS SELECT LEFT('MariaDB', 5)
--@ call mysql
SELECT * FROM bi_string_045_left;
--@ call pg
SELECT * FROM bi_string_045_left;
--@ object bi_string_046_length string
-- LENGTH
CREATE VIEW bi_string_046_length (c1) AS SELECT LENGTH('MariaDB')
--@ call mysql
SELECT * FROM bi_string_046_length;
--@ call pg
SELECT * FROM bi_string_046_length;
--@ object bi_string_047_lengthb string
-- LENGTHB
CREATE VIEW bi_string_047_lengthb (c1, c2, c3, c4) AS SELECT CHAR_LENGTH('π'), LENGTH('π'), LENGTHB('π'), OCTET_LENGTH('π')
--@ call mysql
SELECT * FROM bi_string_047_lengthb;
--@ call pg
SELECT * FROM bi_string_047_lengthb;
--@ object bi_string_048_like string
-- LIKE
CREATE VIEW bi_string_048_like (c1) AS SELECT * FROM bi_like_t1 WHERE d LIKE "T%"
--@ call mysql
SELECT * FROM bi_string_048_like ORDER BY 1;
--@ call pg
SELECT * FROM bi_string_048_like ORDER BY 1;
--@ object bi_string_049_locate string
-- LOCATE
CREATE VIEW bi_string_049_locate (c1) AS SELECT LOCATE('bar', 'foobarbar')
--@ call mysql
SELECT * FROM bi_string_049_locate;
--@ call pg
SELECT * FROM bi_string_049_locate;
--@ object bi_string_050_locate string
-- LOCATE
CREATE VIEW bi_string_050_locate (c1) AS SELECT LOCATE('My', 'Maria')
--@ call mysql
SELECT * FROM bi_string_050_locate;
--@ call pg
SELECT * FROM bi_string_050_locate;
--@ object bi_string_051_locate string
-- LOCATE
CREATE VIEW bi_string_051_locate (c1) AS SELECT LOCATE('bar', 'foobarbar', 5)
--@ call mysql
SELECT * FROM bi_string_051_locate;
--@ call pg
SELECT * FROM bi_string_051_locate;
--@ object bi_string_052_lower string
-- LOWER
CREATE VIEW bi_string_052_lower (c1) AS SELECT LOWER('QUADRATICALLY')
--@ call mysql
SELECT * FROM bi_string_052_lower;
--@ call pg
SELECT * FROM bi_string_052_lower;
--@ object bi_string_053_lpad string
-- LPAD
CREATE VIEW bi_string_053_lpad (c1) AS SELECT LPAD('hello',10,'.')
--@ call mysql
SELECT * FROM bi_string_053_lpad;
--@ call pg
SELECT * FROM bi_string_053_lpad;
--@ object bi_string_054_lpad string
-- LPAD
CREATE VIEW bi_string_054_lpad (c1) AS SELECT LPAD('hello',2,'.')
--@ call mysql
SELECT * FROM bi_string_054_lpad;
--@ call pg
SELECT * FROM bi_string_054_lpad;
--@ object bi_string_055_ltrim string
-- LTRIM
CREATE VIEW bi_string_055_ltrim (c1) AS SELECT QUOTE(LTRIM('   MariaDB   '))
--@ call mysql
SELECT * FROM bi_string_055_ltrim;
--@ call pg
SELECT * FROM bi_string_055_ltrim;
--@ object bi_string_056_make_set string
-- MAKE_SET
CREATE VIEW bi_string_056_make_set (c1) AS SELECT MAKE_SET(1,'a','b','c')
--@ call mysql
SELECT * FROM bi_string_056_make_set;
--@ call pg
SELECT * FROM bi_string_056_make_set;
--@ object bi_string_057_make_set string
-- MAKE_SET
CREATE VIEW bi_string_057_make_set (c1) AS SELECT MAKE_SET(1 | 4,'hello','nice','world')
--@ call mysql
SELECT * FROM bi_string_057_make_set;
--@ call pg
SELECT * FROM bi_string_057_make_set;
--@ object bi_string_058_make_set string
-- MAKE_SET
CREATE VIEW bi_string_058_make_set (c1) AS SELECT MAKE_SET(1 | 4,'hello','nice',NULL,'world')
--@ call mysql
SELECT * FROM bi_string_058_make_set;
--@ call pg
SELECT * FROM bi_string_058_make_set;
--@ object bi_string_059_make_set string
-- MAKE_SET
CREATE VIEW bi_string_059_make_set (c1) AS SELECT QUOTE(MAKE_SET(0,'a','b','c'))
--@ call mysql
SELECT * FROM bi_string_059_make_set;
--@ call pg
SELECT * FROM bi_string_059_make_set;
--@ object bi_string_060_match_against string
-- MATCH AGAINST
CREATE VIEW bi_string_060_match_against (c1) AS SELECT * FROM bi_match_against_ft_myisam WHERE MATCH(copy) AGAINST('wicked')
--@ call mysql
SELECT * FROM bi_string_060_match_against ORDER BY 1;
--@ call pg
SELECT * FROM bi_string_060_match_against ORDER BY 1;
--@ object bi_string_061_mid string
-- MID
CREATE VIEW bi_string_061_mid (c1) AS SELECT MID('abcd',4,1)
--@ call mysql
SELECT * FROM bi_string_061_mid;
--@ call pg
SELECT * FROM bi_string_061_mid;
--@ object bi_string_062_mid string
-- MID
CREATE VIEW bi_string_062_mid (c1) AS SELECT MID('abcd',2,2)
--@ call mysql
SELECT * FROM bi_string_062_mid;
--@ call pg
SELECT * FROM bi_string_062_mid;
--@ object bi_string_063_natural_sort_key string
-- NATURAL_SORT_KEY
CREATE VIEW bi_string_063_natural_sort_key (c1) AS SELECT c FROM bi_natural_sort_key_t1
--@ call mysql
SELECT * FROM bi_string_063_natural_sort_key ORDER BY 1;
--@ call pg
SELECT * FROM bi_string_063_natural_sort_key ORDER BY 1;
--@ object bi_string_064_natural_sort_key string
-- NATURAL_SORT_KEY
CREATE VIEW bi_string_064_natural_sort_key (c1) AS SELECT c FROM bi_natural_sort_key_t1 ORDER BY c
--@ call mysql
SELECT * FROM bi_string_064_natural_sort_key ORDER BY 1;
--@ call pg
SELECT * FROM bi_string_064_natural_sort_key ORDER BY 1;
--@ object bi_string_065_octet_length string
-- OCTET_LENGTH
CREATE VIEW bi_string_065_octet_length (c1, c2, c3, c4) AS SELECT CHAR_LENGTH('π'), LENGTH('π'), LENGTHB('π'), OCTET_LENGTH('π')
--@ call mysql
SELECT * FROM bi_string_065_octet_length;
--@ call pg
SELECT * FROM bi_string_065_octet_length;
--@ object bi_string_066_ord string
-- ORD
CREATE VIEW bi_string_066_ord (c1) AS SELECT ORD('2')
--@ call mysql
SELECT * FROM bi_string_066_ord;
--@ call pg
SELECT * FROM bi_string_066_ord;
--@ object bi_string_067_quote string
-- QUOTE
CREATE VIEW bi_string_067_quote (c1) AS SELECT QUOTE("Don't!")
--@ call mysql
SELECT * FROM bi_string_067_quote;
--@ call pg
SELECT * FROM bi_string_067_quote;
--@ object bi_string_068_quote string
-- QUOTE
CREATE VIEW bi_string_068_quote (c1) AS SELECT QUOTE(NULL)
--@ call mysql
SELECT * FROM bi_string_068_quote;
--@ call pg
SELECT * FROM bi_string_068_quote;
--@ object bi_string_069_regexp string
-- REGEXP
CREATE VIEW bi_string_069_regexp (c1) AS SELECT 'Monty!' REGEXP 'm%y%%'
--@ call mysql
SELECT * FROM bi_string_069_regexp;
--@ call pg
SELECT * FROM bi_string_069_regexp;
--@ object bi_string_070_regexp string
-- REGEXP
CREATE VIEW bi_string_070_regexp (c1) AS SELECT 'Monty!' REGEXP '.'
--@ call mysql
SELECT * FROM bi_string_070_regexp;
--@ call pg
SELECT * FROM bi_string_070_regexp;
--@ object bi_string_072_regexp string
-- REGEXP
CREATE VIEW bi_string_072_regexp (c1, c2) AS SELECT 'a' REGEXP 'A', 'a' REGEXP BINARY 'A'
--@ call mysql
SELECT * FROM bi_string_072_regexp;
--@ call pg
SELECT * FROM bi_string_072_regexp;
--@ object bi_string_073_regexp string
-- REGEXP
CREATE VIEW bi_string_073_regexp (c1) AS SELECT 'a' REGEXP '^[a-d]'
--@ call mysql
SELECT * FROM bi_string_073_regexp;
--@ call pg
SELECT * FROM bi_string_073_regexp;
--@ object bi_string_074_regexp_instr string
-- REGEXP_INSTR
CREATE VIEW bi_string_074_regexp_instr (c1) AS SELECT REGEXP_INSTR('abc','b')
--@ call mysql
SELECT * FROM bi_string_074_regexp_instr;
--@ call pg
SELECT * FROM bi_string_074_regexp_instr;
--@ object bi_string_075_regexp_replace string
-- REGEXP_REPLACE
CREATE VIEW bi_string_075_regexp_replace (c1) AS SELECT REGEXP_REPLACE('ab12cd','[0-9]','') AS remove_digits
--@ call mysql
SELECT * FROM bi_string_075_regexp_replace;
--@ call pg
SELECT * FROM bi_string_075_regexp_replace;
--@ object bi_string_076_regexp_substr string
-- REGEXP_SUBSTR
CREATE VIEW bi_string_076_regexp_substr (c1) AS SELECT REGEXP_SUBSTR('ab12cd','[0-9]+')
--@ call mysql
SELECT * FROM bi_string_076_regexp_substr;
--@ call pg
SELECT * FROM bi_string_076_regexp_substr;
--@ object bi_string_077_repeat_function string
-- REPEAT Function
CREATE VIEW bi_string_077_repeat_function (c1) AS SELECT QUOTE(REPEAT('MariaDB ',4))
--@ call mysql
SELECT * FROM bi_string_077_repeat_function;
--@ call pg
SELECT * FROM bi_string_077_repeat_function;
--@ object bi_string_078_replace_function string
-- REPLACE Function
CREATE VIEW bi_string_078_replace_function (c1) AS SELECT REPLACE('www.mariadb.org', 'w', 'Ww')
--@ call mysql
SELECT * FROM bi_string_078_replace_function;
--@ call pg
SELECT * FROM bi_string_078_replace_function;
--@ object bi_string_079_reverse string
-- REVERSE
CREATE VIEW bi_string_079_reverse (c1) AS SELECT REVERSE('desserts')
--@ call mysql
SELECT * FROM bi_string_079_reverse;
--@ call pg
SELECT * FROM bi_string_079_reverse;
--@ object bi_string_080_right string
-- RIGHT
CREATE VIEW bi_string_080_right (c1) AS SELECT RIGHT('MariaDB', 2)
--@ call mysql
SELECT * FROM bi_string_080_right;
--@ call pg
SELECT * FROM bi_string_080_right;
--@ object bi_string_081_rpad string
-- RPAD
CREATE VIEW bi_string_081_rpad (c1) AS SELECT RPAD('hello',10,'.')
--@ call mysql
SELECT * FROM bi_string_081_rpad;
--@ call pg
SELECT * FROM bi_string_081_rpad;
--@ object bi_string_082_rpad string
-- RPAD
CREATE VIEW bi_string_082_rpad (c1) AS SELECT RPAD('hello',2,'.')
--@ call mysql
SELECT * FROM bi_string_082_rpad;
--@ call pg
SELECT * FROM bi_string_082_rpad;
--@ object bi_string_083_rtrim string
-- RTRIM
CREATE VIEW bi_string_083_rtrim (c1) AS SELECT QUOTE(RTRIM('MariaDB    '))
--@ call mysql
SELECT * FROM bi_string_083_rtrim;
--@ call pg
SELECT * FROM bi_string_083_rtrim;
--@ object bi_string_084_sformat string
-- SFORMAT
CREATE VIEW bi_string_084_sformat (c1) AS SELECT SFORMAT("The answer is {}.", 42)
--@ call mysql
SELECT * FROM bi_string_084_sformat;
--@ call pg
SELECT * FROM bi_string_084_sformat;
--@ object bi_string_086_sformat string
-- SFORMAT
CREATE VIEW bi_string_086_sformat (c1) AS SELECT SFORMAT('MariaDB Server {} has a preview for MDEV-{} which is about {}', 
  mdb_release, mdev, feature) AS 'Preview Release Examples'
  FROM bi_sformat_test_sformat
--@ call mysql
SELECT * FROM bi_string_086_sformat ORDER BY 1;
--@ call pg
SELECT * FROM bi_string_086_sformat ORDER BY 1;
--@ object bi_string_087_space string
-- SPACE
CREATE VIEW bi_string_087_space (c1) AS SELECT QUOTE(SPACE(6))
--@ call mysql
SELECT * FROM bi_string_087_space;
--@ call pg
SELECT * FROM bi_string_087_space;
--@ object bi_string_088_strcmp string
-- STRCMP
CREATE VIEW bi_string_088_strcmp (c1) AS SELECT STRCMP('text', 'text2')
--@ call mysql
SELECT * FROM bi_string_088_strcmp;
--@ call pg
SELECT * FROM bi_string_088_strcmp;
--@ object bi_string_089_strcmp string
-- STRCMP
CREATE VIEW bi_string_089_strcmp (c1) AS SELECT STRCMP('text2', 'text')
--@ call mysql
SELECT * FROM bi_string_089_strcmp;
--@ call pg
SELECT * FROM bi_string_089_strcmp;
--@ object bi_string_090_strcmp string
-- STRCMP
CREATE VIEW bi_string_090_strcmp (c1) AS SELECT STRCMP('text', 'text')
--@ call mysql
SELECT * FROM bi_string_090_strcmp;
--@ call pg
SELECT * FROM bi_string_090_strcmp;
--@ object bi_string_091_substring string
-- SUBSTRING
CREATE VIEW bi_string_091_substring (c1) AS SELECT SUBSTRING('Knowledgebase',5)
--@ call mysql
SELECT * FROM bi_string_091_substring;
--@ call pg
SELECT * FROM bi_string_091_substring;
--@ object bi_string_092_substring string
-- SUBSTRING
CREATE VIEW bi_string_092_substring (c1) AS SELECT SUBSTRING('MariaDB' FROM 6)
--@ call mysql
SELECT * FROM bi_string_092_substring;
--@ call pg
SELECT * FROM bi_string_092_substring;
--@ object bi_string_093_substring string
-- SUBSTRING
CREATE VIEW bi_string_093_substring (c1) AS SELECT SUBSTRING('Knowledgebase',3,7)
--@ call mysql
SELECT * FROM bi_string_093_substring;
--@ call pg
SELECT * FROM bi_string_093_substring;
--@ object bi_string_094_substring string
-- SUBSTRING
CREATE VIEW bi_string_094_substring (c1) AS SELECT SUBSTRING('Knowledgebase', -4)
--@ call mysql
SELECT * FROM bi_string_094_substring;
--@ call pg
SELECT * FROM bi_string_094_substring;
--@ object bi_string_095_substring string
-- SUBSTRING
CREATE VIEW bi_string_095_substring (c1) AS SELECT SUBSTRING('Knowledgebase', 0)
--@ call mysql
SELECT * FROM bi_string_095_substring;
--@ call pg
SELECT * FROM bi_string_095_substring;
--@ object bi_string_096_substring string
-- SUBSTRING
CREATE VIEW bi_string_096_substring (c1) AS SELECT SUBSTRING('Knowledgebase', -8, 4)
--@ call mysql
SELECT * FROM bi_string_096_substring;
--@ call pg
SELECT * FROM bi_string_096_substring;
--@ object bi_string_097_substring string
-- SUBSTRING
CREATE VIEW bi_string_097_substring (c1) AS SELECT SUBSTRING('Knowledgebase' FROM -8 FOR 4)
--@ call mysql
SELECT * FROM bi_string_097_substring;
--@ call pg
SELECT * FROM bi_string_097_substring;
--@ object bi_string_098_substring_index string
-- SUBSTRING_INDEX
CREATE VIEW bi_string_098_substring_index (c1) AS SELECT SUBSTRING_INDEX('www.mariadb.org', '.', 2)
--@ call mysql
SELECT * FROM bi_string_098_substring_index;
--@ call pg
SELECT * FROM bi_string_098_substring_index;
--@ object bi_string_099_substring_index string
-- SUBSTRING_INDEX
CREATE VIEW bi_string_099_substring_index (c1) AS SELECT SUBSTRING_INDEX('www.mariadb.org', '.', -2)
--@ call mysql
SELECT * FROM bi_string_099_substring_index;
--@ call pg
SELECT * FROM bi_string_099_substring_index;
--@ object bi_string_100_to_base64 string
-- TO_BASE64
CREATE VIEW bi_string_100_to_base64 (c1) AS SELECT TO_BASE64('Maria')
--@ call mysql
SELECT * FROM bi_string_100_to_base64;
--@ call pg
SELECT * FROM bi_string_100_to_base64;
--@ object bi_string_101_to_char string
-- TO_CHAR
CREATE VIEW bi_string_101_to_char (c1) AS SELECT TO_CHAR('1980-01-11 04:50:39', 'YYYY-MM-DD')
--@ call mysql
SELECT * FROM bi_string_101_to_char;
--@ call pg
SELECT * FROM bi_string_101_to_char;
--@ object bi_string_102_to_char string
-- TO_CHAR
CREATE VIEW bi_string_102_to_char (c1) AS SELECT TO_CHAR('1980-01-11 04:50:39', 'HH24-MI-SS')
--@ call mysql
SELECT * FROM bi_string_102_to_char;
--@ call pg
SELECT * FROM bi_string_102_to_char;
--@ object bi_string_103_to_char string
-- TO_CHAR
CREATE VIEW bi_string_103_to_char (c1) AS SELECT TO_CHAR('00-01-01 00:00:00', 'YY-MM-DD HH24:MI:SS')
--@ call mysql
SELECT * FROM bi_string_103_to_char;
--@ call pg
SELECT * FROM bi_string_103_to_char;
--@ object bi_string_104_to_char string
-- TO_CHAR
CREATE VIEW bi_string_104_to_char (c1) AS SELECT TO_CHAR('99-12-31 23:59:59', 'YY-MM-DD HH24:MI:SS')
--@ call mysql
SELECT * FROM bi_string_104_to_char;
--@ call pg
SELECT * FROM bi_string_104_to_char;
--@ object bi_string_105_to_char string
-- TO_CHAR
CREATE VIEW bi_string_105_to_char (c1) AS SELECT TO_CHAR('9999-12-31 23:59:59', 'YY-MM-DD HH24:MI:SS')
--@ call mysql
SELECT * FROM bi_string_105_to_char;
--@ call pg
SELECT * FROM bi_string_105_to_char;
--@ object bi_string_106_to_char string
-- TO_CHAR
CREATE VIEW bi_string_106_to_char (c1) AS SELECT TO_CHAR('21-01-03 08:30:00', 'Y-MONTH-DY HH:MI:SS')
--@ call mysql
SELECT * FROM bi_string_106_to_char;
--@ call pg
SELECT * FROM bi_string_106_to_char;
--@ object bi_string_109_type_conversion string
-- Type Conversion
CREATE VIEW bi_string_109_type_conversion (c1) AS SELECT '   5' = 5
--@ call mysql
SELECT * FROM bi_string_109_type_conversion;
--@ call pg
SELECT * FROM bi_string_109_type_conversion;
--@ object bi_string_110_type_conversion string
-- Type Conversion
CREATE VIEW bi_string_110_type_conversion (c1) AS SELECT '   5  ' = 5
--@ call mysql
SELECT * FROM bi_string_110_type_conversion;
--@ call pg
SELECT * FROM bi_string_110_type_conversion;
--@ object bi_string_111_type_conversion string
-- Type Conversion
CREATE VIEW bi_string_111_type_conversion (c1) AS SELECT 2.2 + 3
--@ call mysql
SELECT * FROM bi_string_111_type_conversion;
--@ call pg
SELECT * FROM bi_string_111_type_conversion;
--@ object bi_string_112_type_conversion string
-- Type Conversion
CREATE VIEW bi_string_112_type_conversion (c1) AS SELECT 2.2 / 3
--@ call mysql
SELECT * FROM bi_string_112_type_conversion;
--@ call pg
SELECT * FROM bi_string_112_type_conversion;
--@ object bi_string_113_type_conversion string
-- Type Conversion
CREATE VIEW bi_string_113_type_conversion (c1) AS SELECT "2.2" / 3
--@ call mysql
SELECT * FROM bi_string_113_type_conversion;
--@ call pg
SELECT * FROM bi_string_113_type_conversion;
--@ object bi_string_114_unhex string
-- UNHEX
CREATE VIEW bi_string_114_unhex (c1) AS SELECT HEX('MariaDB')
--@ call mysql
SELECT * FROM bi_string_114_unhex;
--@ call pg
SELECT * FROM bi_string_114_unhex;
--@ object bi_string_115_unhex string
-- UNHEX
CREATE VIEW bi_string_115_unhex (c1) AS SELECT UNHEX('4D617269614442')
--@ call mysql
SELECT * FROM bi_string_115_unhex;
--@ call pg
SELECT * FROM bi_string_115_unhex;
--@ object bi_string_116_unhex string
-- UNHEX
CREATE VIEW bi_string_116_unhex (c1) AS SELECT 0x4D617269614442
--@ call mysql
SELECT * FROM bi_string_116_unhex;
--@ call pg
SELECT * FROM bi_string_116_unhex;
--@ object bi_string_117_unhex string
-- UNHEX
CREATE VIEW bi_string_117_unhex (c1) AS SELECT UNHEX(HEX('string'))
--@ call mysql
SELECT * FROM bi_string_117_unhex;
--@ call pg
SELECT * FROM bi_string_117_unhex;
--@ object bi_string_118_unhex string
-- UNHEX
CREATE VIEW bi_string_118_unhex (c1) AS SELECT HEX(UNHEX('1267'))
--@ call mysql
SELECT * FROM bi_string_118_unhex;
--@ call pg
SELECT * FROM bi_string_118_unhex;
--@ object bi_string_119_weight_string string
-- WEIGHT_STRING
CREATE VIEW bi_string_119_weight_string (c1) AS SELECT HEX(WEIGHT_STRING('x'))
--@ call mysql
SELECT * FROM bi_string_119_weight_string;
--@ call pg
SELECT * FROM bi_string_119_weight_string;
--@ object bi_string_120_weight_string string
-- WEIGHT_STRING
CREATE VIEW bi_string_120_weight_string (c1) AS SELECT HEX(WEIGHT_STRING('x' AS BINARY(4)))
--@ call mysql
SELECT * FROM bi_string_120_weight_string;
--@ call pg
SELECT * FROM bi_string_120_weight_string;
--@ object bi_string_121_weight_string string
-- WEIGHT_STRING
CREATE VIEW bi_string_121_weight_string (c1) AS SELECT HEX(WEIGHT_STRING('x' AS CHAR(4)))
--@ call mysql
SELECT * FROM bi_string_121_weight_string;
--@ call pg
SELECT * FROM bi_string_121_weight_string;
--@ object bi_string_122_weight_string string
-- WEIGHT_STRING
CREATE VIEW bi_string_122_weight_string (c1) AS SELECT HEX(WEIGHT_STRING(0xaa22ee LEVEL 1))
--@ call mysql
SELECT * FROM bi_string_122_weight_string;
--@ call pg
SELECT * FROM bi_string_122_weight_string;
--@ object bi_string_123_weight_string string
-- WEIGHT_STRING
CREATE VIEW bi_string_123_weight_string (c1) AS SELECT HEX(WEIGHT_STRING(0xaa22ee LEVEL 1 DESC))
--@ call mysql
SELECT * FROM bi_string_123_weight_string;
--@ call pg
SELECT * FROM bi_string_123_weight_string;
--@ object bi_string_124_weight_string string
-- WEIGHT_STRING
CREATE VIEW bi_string_124_weight_string (c1) AS SELECT HEX(WEIGHT_STRING(0xaa22ee LEVEL 1 REVERSE))
--@ call mysql
SELECT * FROM bi_string_124_weight_string;
--@ call pg
SELECT * FROM bi_string_124_weight_string;
