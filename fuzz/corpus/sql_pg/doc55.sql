
DROP FUNCTION update_employee_salaries;
