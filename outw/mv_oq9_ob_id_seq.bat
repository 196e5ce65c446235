@echo off
echo Importing sequence mv_oq9.o'b_id_seq to Oracle
rem The target password is read from %MIGRAVA_ORACLE_PWD%
rem --------------------------------------------------------------

sqlplus.exe "scott@orcl" @mv_oq9_ob_id_seq.sql >> mv_oq9_ob_id_seq.log 2>&1
if errorlevel 1 (echo Failed: mv_oq9_ob_id_seq.sql, log mv_oq9_ob_id_seq.log & exit /b 1)
findstr /r /b /c:"ERROR" mv_oq9_ob_id_seq.log >nul && (echo Failed: mv_oq9_ob_id_seq.sql, log mv_oq9_ob_id_seq.log & exit /b 1)


rem --------------------------------------------------------------


