// The advanced-options table.
#include "AdvancedOptions.h"

namespace
{

using K = AdvKind;

// Keeps the options of the target products as a constant table of dialogs and controls, plus a
// store of their values by option id. Build fills the table from literal rows and from helpers
// that number a shared control set from a base id. AdvancedDialogs builds it on first use, the
// Find functions return pointers into it, and CAdvancedValues starts from its initial texts.
// Option ids must be unique across rows, since the store is one flat map. Build copies these
// lists, so they must be initialized before the first AdvancedDialogs call.
const std::vector<const char*> kTableTypes = {"Default", "BDB",   "HEAP",       "ISAM",
                                              "InnoDB",  "MERGE", "MRG_MYISAM", "MYISAM"};
const std::vector<const char*> kLoadOptions = {"Default", "Replace", "Ignore"};
const std::vector<const char*> kCharacterSets = {
    "",       "utf8",   "ujis",   "ucs2",    "tis620", "swe7",    "sjis",    "macroman", "macce", "latin7",
    "latin5", "latin2", "latin1", "koi8u",   "koi8r",  "keybcs2", "hp8",     "hebrew",   "greek", "geostd8",
    "gbk",    "gb2312", "euckr",  "eucjpms", "dec8",   "cp932",   "cp866",   "cp852",    "cp850", "cp1257",
    "cp1256", "cp1251", "cp1250", "binary",  "big5",   "ascii",   "armscii8"};

AdvControl Folder(int id, const char* label = "BIN directory:")
{
    return {id, K::Folder, label};
}

// Ids count up from first, but not in list order: with 323 the folder is 323, the hidden option at
// the end is 324, the table type is 325 and the last check box is 331.
std::vector<AdvControl> MySqlLike(int first)
{
    // A check box without an initial text starts empty, not as 0: from base 323, option 328 starts
    // as an empty text and 330 as 1. Hidden has a null label, so code reading labels must look at
    // the kind first.
    return {Folder(first),
            {first + 2, K::EditList, "Table type:", "", nullptr, kTableTypes},
            {first + 3, K::EditList, "Data load option:", "", nullptr, kLoadOptions},
            {first + 4, K::EditList, "Character set:", "", nullptr, kCharacterSets},
            {first + 5, K::Check, "Import from client"},
            {first + 6, K::Check, "Preserve comments"},
            {first + 7, K::Check, "Create condition handler", "1"},
            {first + 8, K::Check, "Enable local load"},
            {first + 1, K::Hidden, nullptr}};
}

// The bases in use are 352, 363, 374, 385 and 396. Offsets 5 to 9 are still free in each; offset
// 10 would clash, because 396 + 10 is the folder of the ANTs row.
std::vector<AdvControl> PostgresLike(int first)
{
    return {Folder(first),
            {first + 1, K::Check, "Create tables with OIDS", "1"},
            {first + 2, K::Text, "Tables:"},
            {first + 3, K::Text, "Indexes:"},
            {first + 4, K::Check, "Use tablespace names from source database"}};
}

// The check box and the length belong together: from base 417, option 418 switches the conversion
// and 419 holds its limit, at first 20. The Teradata row converts in the other direction and lists
// its own controls.
std::vector<AdvControl> VarcharLike(int first)
{
    return {Folder(first),
            {first + 1, K::Check, "Convert VARCHAR to CHAR if the length is less than:", "1"},
            {first + 2, K::Text, "Length:", "20"},
            {first + 3, K::Check, "Generate the XML File for Range Partitions"}};
}

// Targets 0 to 28 appear in exactly one row each, except 6, which has none. If a target stood in
// two rows, the later row could not be reached through FindAdvancedDialog.
std::vector<AdvDialogSpec> Build()
{
    // Choices are indexes kept as text: option 208 holds 0 for IMPORT, 1 for LOAD and starts at
    // -1, no choice. Option 316 spells out an empty initial text, a null table and empty items
    // because its own browser title is the last constructor argument.
    return {
        {"COracleAdv",
         530,
         "Oracle Database Advanced Options",
         {1},
         "BIN directory",
         {Folder(170),
          {171, K::Text, "Executable:"},
          {183, K::List, "Data option:", "-1", "g_OracleLoadOption"},
          {173, K::Text, "Max Errors"},
          {174, K::Text, "Bind Size:"},
          {175, K::Text, "Read Size:"},
          {176, K::Text, "Stream Size:"},
          {202, K::List, "Character Set:", "-1", "g_OraUnicodeSetOption"},
          {177, K::Text, "Length Semantics:"},
          {178, K::Text, "Options Clause:"},
          {181, K::Check, "Use direct path load"},
          {182, K::Check, "Unrecoverable"},
          {198, K::Check, "Use DECODE for empty CHARs"},
          {172, K::Text, "SQL Plus executable:"},
          {179, K::Check, "Generate the EXIT command"},
          {180, K::Check, "Use the TO_DATE function"},
          {184, K::Text, "Tables:"},
          {185, K::Text, "Indexes:"},
          {186, K::Check, "Use tablespace names from source database"},
          Folder(188, "Data migrator BIN directory:"),
          {189, K::Number, "Read Size:", "1000"},
          {191, K::Number, "Commit Size:", "1000"},
          {190, K::Number, "Bulk Size:"},
          {195, K::Text, "Character set:"},
          {196, K::List, "Trace level:", "4", "g_DataMigratorTraceOption"},
          {192, K::Check, "Truncate target tables", "1"},
          {193, K::Check, "Disable table triggers", "1"},
          {199, K::Hidden, nullptr},
          {200, K::Hidden, nullptr},
          {201, K::Hidden, nullptr}}},
        {"CDB2Adv",
         531,
         "DB2 Database Advanced Options",
         {2, 3, 4},
         "BIN folder",
         {Folder(207),
          {208, K::Radio, "Use the IMPORT command|Use the LOAD command", "-1"},
          {211, K::List, "Import mode:", "-1", "g_DB2ImportMode"},
          {212, K::List, "Load mode:", "-1", "g_DB2LoadMode"},
          {209, K::Check, "Load from a remote client", "1"},
          {210, K::Check, "Nonrecoverable load"},
          {213, K::Text, "Modified by:"},
          {216, K::Text, "Database name:"},
          {215, K::Text, "Tables:"},
          {217, K::Text, "Indexes:"},
          {218, K::Text, "Large objects:"},
          {219, K::Check, "Use separate tablespaces"},
          {220, K::Check, "Use tablespace names from source database"},
          {214, K::List, "Timestamp format:", "-1", "g_DB2TimestampFormat"},
          {221, K::Text, "Single-byte code page:"},
          {222, K::Text, "Double-byte code page:"}}},
        {"CMSSQLAdv",
         532,
         "MSSQL Database Advanced Options",
         {0},
         "BIN folder",
         {Folder(271),
          {274, K::Number, "Max errors:"},
          {273, K::Number, "Batch Size:"},
          {272, K::EditList, "Codepage:", "", nullptr, {"", "ACP", "OEM", "RAW"}},
          {275, K::Check, "Case Sensitive Collation"},
          {281, K::Text, "Tables:"},
          {280, K::Text, "Indexes:"},
          {279, K::Check, "Use separate filegroups"},
          {278, K::Check, "Use filegroup names from source database"}}},
        {"CMySQLAdv", 534, "MySQL Database Advanced Options", {13}, "BIN directory", MySqlLike(323)},
        {"CIngresAdv", 149, "Ingres Database Advanced Options", {26}, "BIN directory", MySqlLike(337)},
        {"CPostgreSQLAdv",
         1430,
         "Postgre SQL Database Advanced Options",
         {14},
         "BIN directory",
         PostgresLike(352)},
        {"CVPostgresAdv",
         167,
         "vFabric Postgres (vPostgres) Database Advanced Options",
         {7},
         "BIN directory",
         PostgresLike(363)},
        {"CNetezzaAdv", 1640, "Netezza Database Advanced Options", {15}, "BIN directory", PostgresLike(374)},
        {"CGreenplumAdv",
         1606,
         "Greenplum Database Advanced Options",
         {16},
         "BIN directory",
         PostgresLike(385)},
        {"CEnterpriseDBAdv",
         1618,
         "EnterpriseDB Database Options",
         {17, 18},
         "BIN directory",
         PostgresLike(396)},
        {"CNEOVIEWAdv", 1504, "Neoview Database Advanced Options", {9}, "TEST BIN folder", VarcharLike(417)},
        {"CHPNONSTOPAdv",
         1632,
         "NonStop SQL/MX Database Advanced Options",
         {10},
         "TEST BIN folder",
         VarcharLike(428)},
        {"CTeradataAdv",
         1566,
         "Teradata Database Advanced Options",
         {12},
         "BIN folder",
         {Folder(293),
          {294, K::Check, "Convert CHAR to VARCHAR if the length is greater than:", "1"},
          {295, K::Text, "Length:", "20"}}},
        {"CPervasiveAdv",
         1345,
         "Pervasive.SQL Database Advanced Options",
         {23},
         "BIN folder",
         {Folder(315),
          {316, K::Folder, "Data directory:", "", nullptr, {}, "Data directory"},
          {317, K::Check, "Set CASE attribute for character columns"}}},
        {"CSAPHANAAdv",
         1641,
         "SAP HANA Database Advanced Options",
         {5},
         "BIN folder",
         {Folder(228), {229, K::Check, "Migrate Tables to SAP HANA Column Store"}}},
        {"CHIRDBAdv", 1624, "HIRDB Database Advanced Options", {8}, "BIN folder", {Folder(234)}},
        {"CADABASAdv", 1642, "ADABAS Database Advanced Options", {27}, "BIN folder", {Folder(254)}},
        {"C4DSQLSERVERAdv", 1643, "4DSQLSERVER Database Advanced Options", {28}, "BIN folder", {Folder(259)}},
        {"CInformixAdv", 535, "Informix Database Advanced Options", {22}, "BIN folder", {Folder(287)}},
        {"CSybaseAdv", 533, "Sybase Database Advanced Options", {19, 20, 21}, "BIN folder", {Folder(301)}},
        {"CSolidAdv", 546, "Solid Database Advanced Options", {25}, "BIN folder", {Folder(411)}},
        {"CANTSAdv",
         545,
         "ANTs Database Advanced Options",
         {24},
         "Util folder",
         {Folder(406, "Util directory:")}},
        {"CVERTICAANALYTICDATABASEAdv",
         1633,
         "Vertica Analytic Database Advanced Options",
         {11},
         "Util folder",
         {Folder(444, "Util directory:")}},
    };
}

} // namespace

const std::vector<AdvDialogSpec>& AdvancedDialogs()
{
    // Built once, on the first call, and constant afterwards, so pointers to its rows and controls
    // stay valid while the program runs.
    static const std::vector<AdvDialogSpec> dialogs = Build();
    return dialogs;
}

// Searches the target lists row by row: 20 finds the Sybase row, which lists 19, 20 and 21, while
// 6 runs through to null.
const AdvDialogSpec* FindAdvancedDialog(int target)
{
    // The loop must go by reference, because the address returned has to be that of the table's
    // row and not of a loop copy.
    for (const AdvDialogSpec& spec : AdvancedDialogs())
        for (const int t : spec.Targets)
            if (t == target)
                return &spec;
    return nullptr;
}

// The result points into spec.Controls, so it lives no longer than the spec passed in; a copied
// spec must outlive it.
const AdvControl* FindAdvancedControl(const AdvDialogSpec& spec, int id)
{
    for (const AdvControl& control : spec.Controls)
        if (control.Id == id)
            return &control;
    return nullptr;
}

// Hidden options are found too: 199 gives the Oracle row, while an unused number such as 203 gives
// null.
const AdvDialogSpec* FindAdvancedOwner(int id)
{
    for (const AdvDialogSpec& spec : AdvancedDialogs())
        if (FindAdvancedControl(spec, id) != nullptr)
            return &spec;
    return nullptr;
}

CAdvancedValues::CAdvancedValues()
{
    // Each table id gets an entry here, hidden ones included. Initial must not be null, because a
    // std::string is assigned from it.
    for (const AdvDialogSpec& spec : AdvancedDialogs())
        for (const AdvControl& control : spec.Controls)
            m_values[control.Id] = control.Initial;
}

// An unknown id and an option holding an empty text look the same to the caller.
std::string CAdvancedValues::Get(int id) const
{
    const auto found = m_values.find(id);
    return found != m_values.end() ? found->second : std::string();
}

// Neither the id nor the text is checked against the table, so the caller must bring integers as
// decimal text.
void CAdvancedValues::Set(int id, const std::string& value)
{
    m_values[id] = value;
}

bool CAdvancedValues::IsInteger(int id)
{
    const AdvDialogSpec* spec = FindAdvancedOwner(id);
    if (spec == nullptr)
        return false;
    // The inner lookup cannot give null here, because the owner was chosen by the same search for
    // this id.
    const AdvKind kind = FindAdvancedControl(*spec, id)->Kind;
    // The kind decides, not the content: option 295 starts as 20 but is a Text, so the answer is
    // false, while the Number 274 counts even when empty.
    return kind == AdvKind::Check || kind == AdvKind::List || kind == AdvKind::Radio ||
           kind == AdvKind::Number;
}
