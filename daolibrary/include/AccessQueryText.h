// Rebuilds a stored Access query from its rows in the system table MSysQueries: the SQL text as
// Access shows it, and the names and data type numbers of its result fields and parameters.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One row of MSysQueries for one query.
struct AccessQueryRow
{
    int attribute = 0;
    std::string order; // raw sort key; rows of one attribute keep the order of these keys
    std::string name1;
    std::string name2;
    std::string expression;
    int flag = 0;
};

// A result field or parameter: its name and its data type number (0 when computed).
struct AccessField
{
    std::string name;
    int type = 0;
};

struct AccessQueryDef
{
    std::string sql;
    std::vector<AccessField> fields;
    std::vector<AccessField> parameters;
};

// The fields of a table or stored query by name; false when no such object is known.
typedef std::function<bool(const std::string& name, std::vector<AccessField>& fields)> AccessFieldLookup;

// Query kinds as the rows of attribute 1 number them.
enum AccessQueryKind
{
    AccessSelect = 1,
    AccessMakeTable = 2,
    AccessAppend = 3,
    AccessUpdate = 4,
    AccessDelete = 5,
    AccessCrosstab = 6,
    AccessDdl = 7,
    AccessPassThrough = 8,
    AccessUnion = 9
};

// The query's text, fields and parameters; lookup resolves the tables and queries it reads
// (may be empty: then "T.*" adds no fields and every field type is 0).
AccessQueryDef BuildAccessQuery(std::vector<AccessQueryRow> rows, const AccessFieldLookup& lookup);

// A name as Access SQL writes it: in brackets unless it is a plain identifier.
std::string AccessQuoteName(const std::string& name);

// The type word of a PARAMETERS clause for a data type number.
std::string AccessParameterTypeWord(int type);
