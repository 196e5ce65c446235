// The binding tables of the object option panels.
#include "ObjectOptionPanels.h"

#include <QWidget>

#include "DataExchangeManager.h"
#include "PageOptionMembers.h"

namespace
{

using K = BindingKind;
// Both converter and button flags in one value. The script, procedure and sequence panels pass it,
// the rows panel passes kUpdateButtons alone and the other four pass 0.
constexpr int kBoth = CBoundOptionsPanel::kObsoleteConverter | CBoundOptionsPanel::kUpdateButtons;

// These constants belong to different number spaces. 140 and 126 are option ids, 1483 is a control
// id, 3 is compared with the value of option 140, and 4 and 35 are compared with the result of
// TargetDbmsType(). A number from one group must not be used in place of another.
constexpr int kTargetOption = 140;
constexpr int kTargetDb2zOS = 3;
constexpr int kPkUniqueIndexes = 126;
constexpr int kGlobalVariablesControl = 1483;
constexpr int kMysqlDbms = 4;
constexpr int kIngresDbms = 35;

// Forces option 126 to 1 when option 140 reads 3. For another target it returns without writing,
// so the option keeps whatever value it has. It works on the options alone, so the caller chooses
// the moment: before the check box is filled, or after it has been stored.
void SetDb2zOSIndexes()
{
    if (ExchangeInt(kTargetOption) != kTargetDb2zOS)
        return;
    disp::Variant on = disp::Variant::FromInt32(1);
    GetOptionExchange()->SetOptionValue(kPkUniqueIndexes, &on);
}

} // namespace

// A row holds the control id, the caption, the binding kind and the option id, and an Index row
// adds the name of its choice list. Control and option ids are unrelated numbers. Each format text
// sits one option below its own check box: 74 with 75, 76 with 77 and 78 with 79, so both rows of
// a pair must be kept in step.
CDataExportTablesDataOptions::CDataExportTablesDataOptions(QWidget* parent)
    : CBoundOptionsPanel(1326,
                         {
                             {1038, "Datetime format:", K::Text, 74},
                             {1039, "Date format:", K::Text, 76},
                             {1042, "Time format:", K::Text, 78},
                             {1191, "Use datetime format:", K::Check, 75},
                             {1192, "Use date format:", K::Check, 77},
                             {1193, "Use time format:", K::Check, 79},
                             {1008, "Save datetime fraction:", K::Index, 80, kYesNoDefault},
                             {1035, "Decimal point:", K::Text, 71},
                             {1036, "Use ODBC float conversion", K::Check, 73},
                             {1445, "Allocate space for sign in data file", K::Check, 84},
                             {1480, "Empty strings to NULL", K::Check, 72},
                         },
                         {{1038, true, false}, {1008, true, false}}, 0, parent)
{
}

// Option ids can't be worked out from a row's position. Four rows use 81 to 83 and 85, while the
// last two are bound to 462 and 187.
CDataExportTablesRowsOptions::CDataExportTablesRowsOptions(QWidget* parent)
    : CBoundOptionsPanel(1327,
                         {
                             {1491, "Boolean representation:", K::Index, 85, kBooleanRepresentation},
                             {1085, "Start row:", K::Text, 81},
                             {1037, "Number of rows:", K::Text, 82},
                             {1087, "Prefetch count:", K::Text, 83},
                             {1025, "Export Data", K::Check, 462},
                             {1661, "Use the data migration tool", K::Check, 187},
                         },
                         {}, kUpdateButtons, parent)
{
}

// Here the option ids do run in row order, from 61 to 70, but the binding comes from the number
// written in the row, so moving a row must not change its id.
CDataExportTablesTextOptions::CDataExportTablesTextOptions(QWidget* parent)
    : CBoundOptionsPanel(1325,
                         {
                             {1089, "Format:", K::Index, 61, kTextFileFormat},
                             {1158, "Default for the target", K::Check, 62},
                             {1033, "Column delimiter:", K::Text, 63},
                             {1047, "Blanks count:", K::Text, 64},
                             {1045, "Commit count:", K::Text, 65},
                             {1034, "Line delimiter:", K::Text, 66},
                             {1041, "Replace newline:", K::Text, 67},
                             {1092, "Remove newline", K::Check, 68},
                             {1093, "Resolve delimiter conflicts", K::Check, 69},
                             {1423, "Output column names in the first row of data file", K::Check, 70},
                         },
                         {{1089, true, false}}, 0, parent)
{
}

// The row of control 1012 is the one that sets the sixth field. A check box has no choice list,
// but the nullptr has to be written to reach that last field. Rows aren't in option order either:
// 119 stands before 118, and 125 before 124.
CDDLObjectsOptions::CDDLObjectsOptions(QWidget* parent)
    : CBoundOptionsPanel(
          1330,
          {
              {1074, "Change column names case to", K::Check, 119},
              {1040, "Case:", K::Index, 118, kColumnNameCase},
              {1043, "Use constraint names of the source database", K::Check, 120},
              {1011, "Convert identity columns", K::Check, 121},
              {1012, "Convert default values", K::Check, 123, nullptr, false},
              {1044, "Force NOT NULL constraints for columns that make up a primary key", K::Check, 125},
              {1050, "Remove NOT NULL constraints from all columns except primary key columns", K::Check,
               124},
              {1412, "Convert CHECK constraints", K::Check, 122},
              {1482, "Convert indexes:", K::Index, 134, kIndexConversion},
          },
          {}, 0, parent)
{
}

// The two Index rows name different choice lists, kYesNoDefault and kBusinessLogicTarget. Controls
// 1069, 1353 and 1359 appear a second time in the list after the bindings, so a changed control id
// has to be changed in both places.
CDDLOptionsCommonPage::CDDLOptionsCommonPage(QWidget* parent)
    : CBoundOptionsPanel(
          1324,
          {
              {1353, "Omit schema names in SQL scripts", K::Index, 116, kYesNoDefault},
              {1359, "Convert Business Logics to", K::Index, 117, kBusinessLogicTarget},
              {1069, "Change schema names to", K::Text, 115},
              {1046, "Statement termination string:", K::Text, 129},
              {1177, "Use statement termination string", K::Check, 130},
              {1066, "Generate the DROP TABLE statement", K::Check, 110},
              {1001, "Cascade referential integrity constraints", K::Check, 111},
              {1502, "Convert cascade referential integrity constraints to no action", K::Check, 138},
          },
          {{1069, false, true}, {1353, true, true}, {1359, true, true}}, 0, parent)
{
}

// Control 1071 is bound to option 126, the same option SetDb2zOSIndexes writes. That shared option
// is why this panel overrides both binding hooks, and giving the row another option id would
// separate the check box from the forced value.
CDDLScriptsOptions::CDDLScriptsOptions(QWidget* parent)
    : CBoundOptionsPanel(1322,
                         {
                             {1067, "Generate the DROP INDEX statement", K::Check, 113},
                             {1438, "Export references to selected tables only", K::Check, 112},
                             {1070, "Generate statistics statements on tables", K::Check, 127},
                             {1397, "Remove columns with special data types", K::Check, 128},
                             {1071, "Generate indexes on primary keys and unique constraints", K::Check, 126},
                             {1370, "Generate DDL", K::Check, 464},
                             {1405, "Exclude columns:", K::Text, 114},
                             {1398, "Generate Replication Scripts", K::Check, 10},
                         },
                         {{1405, false, true}}, kBoth, parent)
{
}

// A save is left to AfterBindings, because the binding of control 1071 would store the check box
// over a value set this early.
void CDDLScriptsOptions::BeforeBindings(bool save)
{
    // Loading: set before the controls are filled, so the check box shows it at once.
    if (!save)
        SetDb2zOSIndexes();
}

void CDDLScriptsOptions::AfterBindings(bool save)
{
    // The order matters when saving. With option 140 at 3 and the box cleared, the binding stores
    // the cleared state in option 126 first, and this call then puts 1 back.
    if (save)
        SetDb2zOSIndexes();
}

// Control 1483 is bound to option 135 like the other rows, but whether it can be used also depends
// on the target, which AfterStates checks.
CProceduresOptions::CProceduresOptions(QWidget* parent)
    : CBoundOptionsPanel(
          1458,
          {
              {1460, "Convert procedure return status to out parameter", K::Index, 131, kYesNoDefault},
              {1478, "Outer join conversion returns NULLs in outer table", K::Check, 132},
              {1479, "Refcur name for result sets:", K::Text, 133},
              {1483, "Convert global variables to local", K::Check, 135},
              {1485, "Convert temporary tables to permanent tables", K::Check, 136},
              {1486, "Convert all procedures and functions to one package", K::Check, 137},
          },
          {}, kBoth, parent)
{
}

void CProceduresOptions::AfterStates()
{
    // This step can only disable the control. For 4 or 35 it leaves the state already set, and for
    // another value, such as 3, it greys the control out. Option 135 isn't written here, and a
    // control that can't be found by its id is skipped.
    const int dbms = TargetDbmsType();
    if (dbms != kMysqlDbms && dbms != kIngresDbms)
        if (QWidget* control = findChild<QWidget*>(QString::number(kGlobalVariablesControl)))
            control->setEnabled(false);
}

// A single row still needs two pairs of braces, the outer for the list and the inner for the row.
CSequencesOptions::CSequencesOptions(QWidget* parent)
    : CBoundOptionsPanel(1503, {{1504, "Start Value Extraction with the Sequence Increment", K::Check, 139}},
                         {}, kBoth, parent)
{
}
