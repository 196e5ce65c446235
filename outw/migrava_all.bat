@echo off
echo.
echo Importing database objects to Oracle
rem The target password is read from %MIGRAVA_ORACLE_PWD%
rem --------------------------------------------------------------
rem How to use this command file:

rem To import all database objects and data run:
rem 	migrava_all.bat all

rem To import tables without data run:
rem 	migrava_all.bat table

rem To import data into all tables run:
rem 	migrava_all.bat import

rem To create indexes for all tables run:
rem 	migrava_all.bat idx

rem To import all database objects without data run:
rem 	migrava_all.bat ddl

rem --------------------------------------------------------------
echo Import initialization
call mv_oq9_ob_id_seq.bat
if errorlevel 1 exit /b 1

rem --------------------------------------------------------------
echo Importing tables (1 table)

call mv_oq9_ob.bat %1
if errorlevel 1 exit /b 1

if "%1"=="" goto continue
if %1==table goto end
if %1==import goto end
:continue

rem --------------------------------------------------------------
echo Importing triggers ordered by dependency (1 trigger)

call "mv_oq9_mgt_ob_id.bat"

rem --------------------------------------------------------------
:end