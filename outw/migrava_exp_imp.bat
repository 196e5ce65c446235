cd "/work/wt/A"
Migrava.exe /D=mv_pg /U=mv_test /T=mv_oq9.% /SQ=mv_oq9.% /TARGET=Oracle /DIR=outw /INI=/tmp/h6A_run2/w.ini
"outw/migrava_all.bat"