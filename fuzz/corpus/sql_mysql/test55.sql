set @@global.concurrent_insert= 0;
