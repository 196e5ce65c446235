// Loading of the SQL converter library, and the converter's last error as the text the object
// conversion prints.
#include "LibraryLoading.h"

#include <cctype>
#include <cstdlib>

#include "IMVDBSQLConverter.h"
#include "MVDBModule.h"
#include "MVDBResources.h"
#include "MVELog.h"

namespace
{

// Loads the converter through the common library loader and turns its last error into display
// text. The overload taking the converter fetches the error object and the support address, then
// hands both to the overload that formats them. That one cuts a parser error into line, token and
// rest, using SkipTwoWords for the rest. Nothing is kept between calls; results go into the
// caller's arguments.
const char kConverterLibrary[] = "MVDBSQLConverter.dll";

} // namespace

int LoadConverterLibrary(void** converter, IMVDBErrorInfo** errorInfo)
{
    return CreateLibraryInstance(kConverterLibrary, "IDIMVDBSQLConverter", converter, errorInfo);
}

void SkipTwoWords(const std::string& text, std::string& out)
{
    const size_t first = text.find(' ');
    if (first == std::string::npos)
        return;
    // Each blank counts by itself, so two adjacent ones are already both: "12 FROM near x" gives
    // "near x".
    const size_t second = text.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    out = text.substr(second + 1);
}

std::string& GetConverterLastErrorText(std::string& out, IMVDBErrorInfo* lastError,
                                       const std::string& supportAddress)
{
    out = "OK!";
    if (lastError == nullptr)
        return out;
    int code = 0;
    lastError->get_Code(&code);
    // Zero-filled, so a description call that writes nothing leaves an empty text.
    char buffer[1024] = "";
    unsigned length = 0;
    lastError->get_Description(buffer, sizeof buffer, &length);
    const std::string description = buffer;
    if (code != 1)
    {
        out = description + " error";
        return out;
    }
    // "<line> <word> <rest>": the line and the word are read within the description's bounds.
    const char* at = description.c_str();
    char* end = nullptr;
    const long line = std::strtol(at, &end, 10);
    // strtol leaves end at the start when there is no number; such a text, like a line that is
    // zero, negative or beyond the int range, gets the general parser message.
    if (end == at || line == 0 || line < 0 || line > 0x7FFFFFFF)
    {
        out = "Converter: last error in the parser";
        return out;
    }
    while (*end == ' ' || *end == '\t')
        ++end;
    const char* wordEnd = end;
    while (*wordEnd != '\0' && !std::isspace(static_cast<unsigned char>(*wordEnd)))
        ++wordEnd;
    const std::string word(static_cast<const char*>(end), wordEnd);
    std::string rest;
    // rest stays empty when the description ends with the token.
    SkipTwoWords(description, rest);
    out = "Parser error: line " + std::to_string(line) + " - unexpected token '" + word + "'\n" + rest +
          "Solution: Try to comment/modify this line and restart the conversion or contact " + supportAddress;
    return out;
}

std::string& GetConverterLastErrorText(std::string& out, IMVDBSQLConverter2* converter)
{
    IMVDBPtr<IMVDBErrorInfo> lastError;
    if (converter != nullptr)
        converter->get_LastError(lastError.GetAddressOf());
    // The cast yields null for a missing log as well as for another log class, and the default
    // address then stands in.
    const CLog* log = dynamic_cast<const CLog*>(GetGlobalLog());
    return GetConverterLastErrorText(
        out, lastError.Get(), log != nullptr ? log->GetSupportAddress() : CLog::kDefaultSupportAddress);
}

void GetConverterErrorMap(IMVDBErrorInfo* lastError, MVDBErrorDetailList& details)
{
    MVDBErrorDetailList* list = nullptr;
    // On each of these exits the caller's list keeps its contents.
    if (lastError == nullptr || lastError->get_List(&list) < 0 || list == nullptr || list == &details)
        return;
    details = *list;
}
