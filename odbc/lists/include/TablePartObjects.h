// The index, foreign key and primary key objects of a table, built from its catalog rows (a
// "Result" document of "Row" elements) as script objects in the table's "SqlScripts" child.
#pragma once

#include <cstdint>
#include <string>

#include <libxml/tree.h>

#include "IMVDBDatabaseInfo.h"

struct TablePartTarget
{
    IMVDBDatabaseInfo2* info = nullptr;
    int32_t tableId = 0; // the table's ObjectID in info
    std::string schema;  // the table's stored schema and name
    std::string name;
};

// True for the kinds built here: 32 indexes, 22 foreign keys, 21 primary keys.
bool BuildsTablePartObjects(int32_t kind);
// Creates the objects of one kind from rows; 0 done, -1 for another kind or no rows.
int BuildTablePartObjects(int32_t kind, xmlDoc* rows, const TablePartTarget& target);
