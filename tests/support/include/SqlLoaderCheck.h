// A test-side check of SQL*Loader control files, for the subset the import writers make.
#pragma once

#include <string>
#include <vector>

// The problems found in a control file's text (empty when none): clause order (OPTIONS,
// UNRECOVERABLE, LOAD DATA, CHARACTERSET, LENGTH SEMANTICS, INFILE, INTO TABLE, method, FIELDS,
// TRAILING NULLCOLS, field list), balanced quotes and parentheses, one field definition per exported
// column (a FILLER field belongs to the LOBFILE field after it), FILLER names of at most 30
// characters, ascending and non-overlapping POSITIONs. Lines may end with CR LF; "--" lines are
// comments.
std::vector<std::string> CheckSqlLoaderControl(const std::string& text, size_t exportedColumns);

// The control file's field definitions, split at the top-level commas of its field list.
std::vector<std::string> SqlLoaderFields(const std::string& text);
