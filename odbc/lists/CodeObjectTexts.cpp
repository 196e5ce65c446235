// Text and product helpers that the stored-code readers share.
#include "CodeObjectTexts.h"

#include "NormalizeName.h"

namespace CodeText
{

bool IsDb2ForIProduct(const DbmsDescriptor& d)
{
    return d.DbmsType == MVDB_DB_DB2 && d.SubType == 2;
}

bool IsOldAs400(const DbmsDescriptor& d)
{
    return IsDb2ForIProduct(d) && static_cast<uint32_t>(d.MajorVersion) < 5u;
}

std::string UpperAscii(std::string text)
{
    // Comparing ranges instead of calling toupper keeps the result independent of the locale and
    // leaves the bytes of non-ASCII letters alone.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string TrimTrailing(std::string text, const char* characters)
{
    // When the text is empty or consists only of the given characters nothing is found, and the
    // erase starts at 0 and empties it.
    const size_t end = text.find_last_not_of(characters);
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string NormalizeOnSession(CODBCDatabaseSession* session, const std::string& name, int kind)
{
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    if (normalizer == nullptr || name.empty())
        return name;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    return normalizer->PrepareSingleObjectName(name, kind, info.Get(), NORMALIZE_CHECK_CASE);
}

std::string SizedType(const std::string& type, const std::string& length, const std::string& precision,
                      const std::string& scale)
{
    std::string text = type;
    // The text "0" stands for an absent size. DECIMAL with length 0, precision 10 and scale 2
    // becomes DECIMAL(10,2); the scale is written only together with a precision.
    if (length != "0")
        text += "(" + length + ")";
    if (precision != "0")
        text += "(" + precision + "," + scale + ")";
    return text;
}

int BuildRoutineHeader(CODBCAdditionalDatabaseQuery* header, const std::string& schema,
                       const std::string& name, bool procedure, std::string& text)
{
    int result = header->Load(schema.c_str(), name.c_str());
    // 300 is not negative, so it is turned into -1 here; otherwise a caller that tests for
    // negative codes would take the missing query for success.
    if (result < 0 || result == 300)
        return result < 0 ? result : -1;
    IMVDBPtr<IMVDBUnknown> row;
    result = header->get_Next(row.GetAddressOf());
    if (result < 0)
        return result;
    text.clear();
    if (header->GetColumnText(0) == "YES")
        text += "DETERMINISTIC \n";
    // An access word other than CONTAINS and NONE goes into the clause as it stands: READS gives
    // "READS SQL DATA".
    const std::string access = header->GetColumnText(1);
    if (access == "CONTAINS")
        text += "CONTAINS SQL\n";
    else if (access != "NONE")
        text += access + " SQL DATA\n";
    if (procedure)
    {
        const std::string sets = header->GetColumnText(2);
        if (sets != "0" && sets != "NULL")
            text += "DYNAMIC RESULT SETS " + sets + "\n";
    }
    text += "LANGUAGE SQL";
    return result;
}

bool HandsOver(bool noData, const char* schema, size_t schemaSize, const char* name, size_t nameSize,
               const std::string& prevSchema, const std::string& prevName)
{
    // With both previous names empty nothing has been collected yet, so neither the first row nor
    // the end of an empty result hands anything over.
    if (prevSchema.empty() && prevName.empty())
        return false;
    if (noData)
        return true;
    // Only the schema loses its trailing blanks, so prevSchema must be kept trimmed as well, or
    // each row would look like a new object.
    const std::string rowSchema = MVDBTrimRight(std::string(schema, strnlen(schema, schemaSize)));
    const std::string rowName(name, strnlen(name, nameSize));
    return rowSchema != prevSchema || rowName != prevName;
}

} // namespace CodeText
