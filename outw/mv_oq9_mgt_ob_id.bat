@echo off
echo Importing trigger mv_oq9.MGT_o'b_ID to Oracle
rem The target password is read from %MIGRAVA_ORACLE_PWD%
rem --------------------------------------------------------------

sqlplus.exe "scott@orcl" @mv_oq9_mgt_ob_id.sql >> mv_oq9_mgt_ob_id.log 2>&1
if errorlevel 1 (echo Failed: mv_oq9_mgt_ob_id.sql, log mv_oq9_mgt_ob_id.log & exit /b 1)
findstr /r /b /c:"ERROR" mv_oq9_mgt_ob_id.log >nul && (echo Failed: mv_oq9_mgt_ob_id.sql, log mv_oq9_mgt_ob_id.log & exit /b 1)


rem --------------------------------------------------------------


