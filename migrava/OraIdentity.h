// Identity columns of an Oracle target table: a sequence and a trigger per identity column.
#pragma once

#include <string>

class Migrava;

// Builds the identity script of the driver's current table from its table text and keeps it in
// the driver for the import script writers; out is left empty.
std::string& CreateOraIdentityColumn(Migrava& driver, const std::string& tableText, std::string& out);
