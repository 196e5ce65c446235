-- The views, functions and procedures of the "employees" sample (shared test data real/employees,
-- loaded by its load.sh), on rows of ours; the calls run in order on both servers. A procedure's
-- rows come from the function PostgreSQL has in its place (MariaDB gives its groups in order).
--@ load employees
--@ setup mysql
INSERT INTO employees VALUES (10001, '1953-09-02', 'Georgi', 'Facello', 'M', '1986-06-26'),
  (10002, '1964-06-02', 'Bezalel', 'Simmel', 'F', '1985-11-21'), (10003, '1959-12-03', 'Parto', 'Bamford', 'M',
  '1986-08-28');
INSERT INTO dept_emp VALUES (10001, 'd005', '1986-06-26', '9999-01-01'), (10002, 'd007', '1996-08-03',
  '9999-01-01'), (10003, 'd004', '1995-12-03', '2000-01-01'), (10003, 'd005', '2000-01-01', '9999-01-01');
INSERT INTO dept_manager VALUES (10001, 'd005', '1990-01-01', '9999-01-01'), (10002, 'd005', '1986-01-01',
  '1990-01-01'), (10003, 'd004', '1995-12-03', '9999-01-01');
--@ object dept_emp_latest_date view
--@ call mysql
SELECT * FROM dept_emp_latest_date ORDER BY emp_no;
--@ object current_dept_emp view
--@ call mysql
SELECT * FROM current_dept_emp ORDER BY emp_no;
--@ object v_full_employees view
--@ call mysql
SELECT * FROM v_full_employees ORDER BY emp_no;
--@ object v_full_departments view
--@ call mysql
SELECT * FROM v_full_departments ORDER BY dept_no;
--@ object emp_dept_id function
--@ call mysql
SELECT emp_dept_id(10001), emp_dept_id(10003), emp_dept_id(99999);
--@ object emp_dept_name function
--@ call mysql
SELECT emp_dept_name(10002), emp_dept_name(10003);
--@ object emp_name function
--@ call mysql
SELECT emp_name(10001), emp_name(99999);
--@ object current_manager function
--@ call mysql
SELECT current_manager('d005'), current_manager('d004'), current_manager('d009');
--@ object employees_usage function
--@ call mysql
SELECT employees_usage();
--@ object show_departments procedure
--@ call mysql
CALL show_departments();
--@ call pg
SET client_min_messages = warning;
SELECT * FROM show_departments() ORDER BY 1;
--@ object employees_help procedure
--@ call mysql
CALL employees_help();
--@ call pg
SELECT * FROM employees_help();
