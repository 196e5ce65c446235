// Combo box value tables.
#include "OptionComboTables.h"

namespace
{

// The numbers are local to each table: "Default" is 2 here but 0 in the next table.
const ComboValue kYesNoDefault[] = {{0, "No", "No"}, {1, "Yes", "Yes"}, {2, "Default", "Default"}};
const ComboValue kBooleanRepresentation[] = {{0, "Default", "Default"}, {1, "Y/N", "Y/N"}, {2, "1/0", "1/0"}};
// The one table whose two texts differ: a short code such as "CSV" beside a longer description.
const ComboValue kTextFileFormat[] = {
    {0, "CSV", "Column delimited (CSV)"},
    {1, "FIX", "Fixed length"},
    {2, "TAB", "TAB delimited"},
    {3, "INS", "INSERT statements"},
    {4, "XML", "XML"},
    {5, "BTR", "Btrieve data file"},
    {6, "IXF", "PC/IXF"},
};
const ComboValue kColumnNameCase[] = {{0, "Upper", "Upper"}, {1, "Lower", "Lower"}};
const ComboValue kIndexConversion[] = {{0, "Unique", "Unique"}, {1, "All", "All"}, {2, "None", "None"}};
const ComboValue kBusinessLogicTarget[] = {{0, "Default", "Default"}, {1, "Java", "Java"}};
const ComboValue kIdentifierQuoting[] = {{0, "Default", "Default"}, {1, "Always", "Always"}};

// Taking the array by reference lets the compiler deduce N, so Count follows when a row is added;
// a three-row table gives 3.
template <size_t N> constexpr ComboTable TableOf(const ComboValue (&rows)[N])
{
    return {rows, static_cast<int>(N)};
}

} // namespace

// These only point at the static arrays above, so nothing is copied or freed. The extern
// declarations in the header give the const objects external linkage.
const ComboTable kYesNoDefaultValues = TableOf(kYesNoDefault);
const ComboTable kBooleanRepresentationValues = TableOf(kBooleanRepresentation);
const ComboTable kTextFileFormatValues = TableOf(kTextFileFormat);
const ComboTable kColumnNameCaseValues = TableOf(kColumnNameCase);
const ComboTable kIndexConversionValues = TableOf(kIndexConversion);
const ComboTable kBusinessLogicTargetValues = TableOf(kBusinessLogicTarget);
const ComboTable kIdentifierQuotingValues = TableOf(kIdentifierQuoting);
