// The parameters of one function.
#include "CODBCFunctionParamsList.h"

#include "CodeObjectTexts.h"
#include "DbmsCatalog.h"

using namespace CodeText;

bool CODBCFunctionParamsList::IsDb2ForI() const
{
    return CodeText::IsDb2ForIProduct(Product());
}

int CODBCFunctionParamsList::Load(const char* schema, const char* object, const char* specificName)
{
    return LoadKeyed(schema, object, specificName);
}

// The PostgreSQL family gives two columns, name and type. Db2 for i gives six and starts with the
// mode, which moves name and type one place to the right in the getters below.
std::vector<int> CODBCFunctionParamsList::ColumnsRead() const
{
    if (IsPostgresFamilyDbms(Product().DbmsType))
        return {1, 2};
    if (IsDb2ForI())
        return {1, 2, 3, 4, 5, 6};
    return {};
}

// A row without a type gives 100, the value that ends the rows.
int CODBCFunctionParamsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCFunctionParamsList::PostFetch");
    return GetParamType().empty() ? 100 : 0;
}

std::string CODBCFunctionParamsList::GetParamName() const
{
    return Column(IsDb2ForI() ? 2 : 1);
}
std::string CODBCFunctionParamsList::GetParamType() const
{
    return Column(IsDb2ForI() ? 3 : 2);
}
// Empty for other products. In the PostgreSQL family the mode is part of the name's text.
std::string CODBCFunctionParamsList::GetParamMode() const
{
    return IsDb2ForI() ? Column(1) : std::string();
}
