@echo off
echo.
echo Importing table mv_oq9."o'b" to Oracle
rem The target password is read from %MIGRAVA_ORACLE_PWD%
rem --------------------------------------------------------------
rem How to use this command file:

rem To create table, constraints, import data and create indexes run:
rem 	mv_oq9_ob.bat all

rem To create table and its constraints run:
rem 	mv_oq9_ob.bat table

rem To import data into the table run:
rem 	mv_oq9_ob.bat import

rem To create indexes for the table run:
rem 	mv_oq9_ob.bat idx

rem To execute all DDL statements for the table run:
rem 	mv_oq9_ob.bat ddl

rem --------------------------------------------------------------
rem Define a task to perform

if "%1"=="" goto create_table
if %1==all goto create_table
if %1==table goto create_table
if %1==import goto import_data
if %1==idx goto create_idx
if %1==ddl goto create_table
goto end

rem --------------------------------------------------------------
:create_table
echo Creating table and its constraints using the Oracle SQL*Plus utility

sqlplus.exe "scott@orcl" @mv_oq9_ob_ddl.sql >> mv_oq9_ob.log 2>&1
if errorlevel 1 (echo Failed: mv_oq9_ob_ddl.sql, log mv_oq9_ob.log & exit /b 1)
findstr /r /b /c:"ERROR" mv_oq9_ob.log >nul && (echo Failed: mv_oq9_ob_ddl.sql, log mv_oq9_ob.log & exit /b 1)


if "%1"=="" goto import_data
if %1==all goto import_data
if %1==ddl goto create_idx
goto end

rem --------------------------------------------------------------
:import_data
echo Importing data using the Oracle SQL*Loader utility

sqlldr.exe userid="scott@orcl" control=mv_oq9_ob.ctl log=mv_oq9_ob.log rows=1000 readsize=65535 bindsize=65535 >> mv_oq9_ob_sqlldr.log 2>&1
if errorlevel 1 (echo Failed: mv_oq9_ob.ctl, log mv_oq9_ob_sqlldr.log & exit /b 1)


if "%1"=="" goto create_idx
if %1==all goto create_idx
goto end

rem --------------------------------------------------------------
:create_idx


rem --------------------------------------------------------------
:end

