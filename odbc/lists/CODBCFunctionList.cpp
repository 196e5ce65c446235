// Functions as complete DDL texts.
#include "CODBCFunctionList.h"

#include "CODBCColumnLists.h"
#include "CODBCFunctionParamsHeader.h"
#include "CODBCFunctionParamsList.h"
#include "CodeObjectTexts.h"

using namespace CodeText;

namespace
{

// A PostgreSQL parameter text "MODE name": the mode kept, the name normalised.
std::string NormalizeParameterName(CODBCDatabaseSession* session, const std::string& text)
{
    // Each mode ends in a blank, so the start of a longer word does not match: a parameter called
    // "INDEX1" is not taken for "IN" plus a name. The comparison is case-sensitive. "OUT total"
    // gives "OUT " followed by the normalised "total", and a text without one of these modes is
    // normalised as a whole below.
    static const char* const modes[] = {"INOUT ", "OUT ", "IN ", "VARIADIC "};
    for (const char* mode : modes)
    {
        const std::string prefix = mode;
        if (text.compare(0, prefix.size(), prefix) == 0)
            return prefix + NormalizeOnSession(session, text.substr(prefix.size()), 39);
    }
    return NormalizeOnSession(session, text, 39);
}

// A dollar-quote tag that the body neither holds nor runs into at its ends: $$, else $mv$, $mv1$, ...
std::string DollarTag(const std::string& body)
{
    // The candidates run "$$" for -1, "$mv$" for 0 and "$mv1$" for 1. The loop has no upper limit,
    // but it ends, because a finite body can clash with a finite number of tags only.
    for (int i = -1;; ++i)
    {
        const std::string tag = i < 0 ? "$$" : i == 0 ? "$mv$" : "$mv" + std::to_string(i) + "$";
        const std::string quoted = tag + body + tag;
        // The first hit after the opening tag must be the closing tag itself. For the body "a$"
        // the tag "$$" gives "$$a$$$", where the search hits at 3 instead of 4, so it is refused.
        // "$mv$" hits at 6, which is 4 plus 2, and is taken.
        if (quoted.find(tag, tag.size()) == tag.size() + body.size())
            return tag;
    }
}

} // namespace

CODBCFunctionList::CODBCFunctionList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session)
{
    m_bSecondSource = true;
    // These are the result's column numbers, by which Fetch reads the two texts.
    m_colLanguage.column = 6;
    m_colReturnType.column = 7;
}

int CODBCFunctionList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::BindColumns");
    // A true result ends the binding here with 0, and the base then binds nothing.
    if (BindTextAlone())
        return 0;
    return Base::BindColumns();
}

int CODBCFunctionList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::PreFetch");
    // Fetch fills these two buffers under certain conditions only, so they are emptied before each
    // row. Otherwise a row could show the language or return type of an earlier one.
    m_colLanguage.EmptyValue();
    m_colReturnType.EmptyValue();
    return Base::PreFetch();
}

// The language and return type are read whole after the row's text (PostgreSQL family).
SQLRETURN CODBCFunctionList::Fetch()
{
    ICacheInputStream* in = GetCacheInputStream(GetSession());
    // This is asked before the base fetches. A replayed row gets its language and return type from
    // Serialize, so no column is read for it below.
    const bool replayed = in != nullptr && in->FindSection(GetListKey().c_str());
    const SQLRETURN code = Base::Fetch();
    if (replayed || !m_bLoadBody || !IsPostgresFamily() ||
        (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO))
        return code;
    for (CODBCColumnBufferT<128>* column : {&m_colLanguage, &m_colReturnType})
    {
        const SQLRETURN read = ReadLongColumn(column->column, column->text, &column->indicator);
        if (read < 0)
            return read;
        // The fixed buffer takes what fits beside its terminator, while text keeps the whole
        // value. The indicator is then set to the full length, which may exceed what the fixed
        // buffer holds.
        column->SetValue(column->text.substr(0, sizeof(column->value) - 1));
        column->indicator = static_cast<SQLLEN>(column->text.size());
    }
    return code;
}

// The row's own columns are recorded and replayed by the Serialize pair the base calls.
int CODBCFunctionList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::PostFetch");
    return Base::PostFetch();
}

int CODBCFunctionList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return Base::Serialize(out);
    // The base's part goes first, then the language, then the return type. The reading Serialize
    // below relies on exactly this order.
    Base::Serialize(out);
    *out << m_colLanguage << m_colReturnType;
    return 0;
}

int CODBCFunctionList::Serialize(ICacheInputStream* in)
{
    Base::Serialize(in);
    // The section is looked up here as well, so that without a recorded one the two columns stay
    // as they are.
    if (in != nullptr && in->FindSection(GetListKey().c_str()))
        *in >> m_colLanguage >> m_colReturnType;
    return 0;
}

int CODBCFunctionList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCFunctionList::CreateItem");
    // The base makes the info. The parameters below are added only when it succeeded and there is
    // an object, and its result is returned in either case.
    const int result = Base::CreateItem(out);
    if (result == 0 && out != nullptr && *out != nullptr)
    {
        // The function's own return type, not that of the row read after it.
        const bool triggerFunction = LowerAscii(m_strItemReturnType) == "\"trigger\"";
        ::SetParam(*out, "TRIGGER_FUNCTION", &triggerFunction);
        // Overloads share schema and name: the specific name (name, "_", oid) tells them apart.
        if (KeyedBeyondName() && !m_colExtra1.text.empty())
            ::SetParam(*out, "SpecificName", &m_colExtra1.text);
        // A function in C or internal names code of the server's own: no target can take it.
        const std::string language = LowerAscii(m_strItemLanguage.substr(0, m_strItemLanguage.find(' ')));
        // The language was cut at its first blank and lowered, so attributes written after the
        // name do not disturb the comparison: "C STRICT" compares as "c".
        if (language == "c" || language == "internal")
        {
            const std::string reason = "function in " + std::string(language == "c" ? "C" : "internal");
            ::SetParam(*out, "NotConvertible", &reason);
        }
    }
    return result;
}

void CODBCFunctionList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::SetFirstBodyLine");
    // The values move one step: the item fields take what the row fields held, and only then do
    // the row fields take the new row. When the first row of function B arrives, the item fields
    // thus hold the values of function A, whose info is still to be made by CreateItem. Swapping
    // the assignments would give A the values of B.
    m_strItemReturnType = m_strRowReturnType;
    m_strRowReturnType = m_colReturnType.text;
    m_strItemLanguage = m_strRowLanguage;
    m_strRowLanguage = m_colLanguage.text;
    if (Product().DbmsType == MVDB_DB_ORA)
    {
        // The row's text lacks the word CREATE. The body is set to "CREATE " while the base starts
        // the statement, then the row's own text is put back and added as the next line, so
        // "FUNCTION f" becomes "CREATE FUNCTION f".
        const std::string row = m_colBody.text;
        m_colBody.text = "CREATE ";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        if (!m_strRowName.empty() && IsWrapped(row, "FUNCTION"))
            m_bEncrypted = true;
        return;
    }
    // A row without a name gets no statement, and the base is given the text as it stands.
    if (!m_strRowName.empty())
        BuildBody();
    Base::SetFirstBodyLine();
}

// The head is written once, on the function's first row.
void CODBCFunctionList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::AddNextBodyLine");
    Base::AddNextBodyLine();
}

// Picks the builder for the source product and turns anything thrown there into a result: a thrown
// int is returned as it is, anything else becomes -1. Products without a builder keep the row's
// text and get 0.
int CODBCFunctionList::BuildBody()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::BuildBody");
    try
    {
        if (IsPostgresFamily())
            return BuildPostgresBody();
        if (IsDb2ForI())
            return BuildDb2Body();
        return 0;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

// Puts the statement together from the parameter list, the return type, the language and the row's
// body. The head is the same for all forms; the body then follows as a whole statement of its own,
// as standard SQL, or as a dollar-quoted string.
int CODBCFunctionList::BuildPostgresBody()
{
    if (!m_colReturnType.text.empty())
        m_strLastReturnType = m_colReturnType.text;
    const std::string specific = m_colExtra1.text;
    IMVDBPtr<CODBCFunctionParamsList> list(new CODBCFunctionParamsList(GetSession()));
    list->SetRecordSection(GetListKey());
    const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str(), specific.c_str());
    // Leaving here, the row's text has not been changed yet.
    if (loaded < 0 || loaded == 300)
        return loaded;
    std::string params;
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        const int next = list->get_Next(item.GetAddressOf());
        if (next < 0 || next == 100)
            break;
        params += (params.empty() ? "" : ", ") + NormalizeParameterName(GetSession(), list->GetParamName()) +
                  " " + list->GetParamType();
    }
    m_strRowName = MVDBTrimRight(m_strRowName);
    // A row without a language goes on with the one remembered from an earlier row.
    if (!m_colLanguage.text.empty())
        m_strLastLanguage = m_colLanguage.text;
    std::string comment = specific;
    for (size_t at = comment.find("*/"); at != std::string::npos; at = comment.find("*/", at))
        comment.replace(at, 2, "* /");
    const std::string head = "CREATE OR REPLACE  FUNCTION " + QualifiedName(m_strRowSchema, m_strRowName, 7) +
                             " /*" + comment + "*/ (" + params + ")\nRETURNS " + m_colReturnType.text + "\n";
    // An aggregate's row, and that of a function in C or internal, holds its whole statement.
    const std::string language = LowerAscii(m_strLastLanguage.substr(0, m_strLastLanguage.find(' ')));
    if (language == "aggregate" || language == "c" || language == "internal")
        return 0;
    // A body in standard SQL is no string: it follows the function's attributes.
    const std::string& body = m_colBody.text;
    // The two prefixes are compared with their full length of 13 and 7 characters. A procedural
    // body that starts with "BEGIN" and a line break matches neither and is quoted below.
    if (body.compare(0, 13, "BEGIN ATOMIC\n") == 0 || body.compare(0, 7, "RETURN ") == 0)
    {
        // The name body refers to m_colBody.text itself. This works because the right side is
        // finished as a string of its own before the assignment replaces that text.
        m_colBody.text = head + "LANGUAGE " + m_strLastLanguage + "\n" + body + "\n\n";
        return 0;
    }
    const std::string tag = DollarTag(body);
    m_colBody.text = head + "\nAS " + tag + body + tag + " LANGUAGE " + m_strLastLanguage + "\n\n\n";
    return 0;
}

// Builds the whole statement from the characteristics, the parameters and the row's body. A
// failure to read the first two is logged and does not stop the building, so the statement may
// then lack them.
int CODBCFunctionList::BuildDb2Body()
{
    const std::string routine = m_strRowSchema + "." + MVDBTrimRight(m_strRowName);
    std::string params;
    std::string returns;
    std::string header;
    const int headerResult = BuildHeader(header);
    if (headerResult < 0)
        LogPrintF("\nWARNING: The characteristics of function %s could not be read (%d).\n", routine.c_str(),
                  headerResult);
    // The parameters have a try block of their own, so that an exception while reading them ends
    // in a warning and not in the loss of the statement.
    try
    {
        IMVDBPtr<CODBCFunctionParamsList> list(new CODBCFunctionParamsList(GetSession()));
        list->SetRecordSection(GetListKey());
        const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str(), m_colExtra1.text.c_str());
        if (loaded < 0 || loaded == 300)
            LogPrintF("\nWARNING: The parameters of function %s could not be read (%d).\n", routine.c_str(),
                      loaded);
        else
        {
            for (;;)
            {
                IMVDBPtr<IMVDBUnknown> item;
                const int next = list->get_Next(item.GetAddressOf());
                if (next < 0 || next == 100)
                    break;
                // The rows with mode OUT describe what the function returns and go into the
                // RETURNS clause. The others become parameters with their size.
                if (list->GetParamMode() == "OUT")
                    returns += list->GetParamType() + ",";
                else
                    params += "\n" + NormalizeOnSession(GetSession(), list->GetParamName(), 39) + " " +
                              SizedType(list->GetParamType(), list->GetParamLength(),
                                        list->GetParamPrecision(), list->GetParamScale()) +
                              ",";
            }
        }
    }
    catch (const std::exception& error)
    {
        LogPrintF("\nWARNING: The parameters of function %s could not be read: %s\n", routine.c_str(),
                  error.what());
    }
    catch (...)
    {
        LogPrintF("\nWARNING: The parameters of function %s could not be read.\n", routine.c_str());
    }
    // Each entry was added with a comma behind it, and the last one has to go before the closing
    // bracket.
    params = TrimTrailing(params, ",");
    returns = TrimTrailing(returns, ",");
    m_strRowName = MVDBTrimRight(m_strRowName);
    if (returns.empty())
        returns = "INT";
    m_colBody.text = "CREATE FUNCTION " + QualifiedName(m_strRowSchema, m_strRowName, 7) + "\n(" + params +
                     "\n)\n" + "RETURNS " + returns + "\n" + header + "\n" + m_colBody.text;
    return 0;
}

int CODBCFunctionList::BuildHeader(std::string& text)
{
    MV_PROFILE_SCOPE("CODBCFunctionList::BuildHeader");
    return BuildDb2ForIRoutineHeader<CODBCFunctionParamsHeader>(IsDb2ForI(), GetSession(), GetListKey(),
                                                                m_strRowSchema, m_strRowName, false, text);
}
