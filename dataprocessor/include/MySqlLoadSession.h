// The session setting every MySQL data load runs under, in the load files and the INSERT files:
// an AUTO_INCREMENT key of 0 stays 0 instead of taking the next number.
#pragma once

constexpr const char* kMySQLKeepZeroKeys =
    "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO')";
