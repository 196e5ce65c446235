// Target names of objects and their output-file parameters.
#include "ObjectNames.h"

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"
#include "ObjectTexts.h"
#include "IdentifierRules.h"

#include <strings.h>

#include <cstring>
#include <stdexcept>

namespace
{

// Builds the normalised names of database objects, reads and writes their output-file parameters,
// and derives the base name of an object's output file. The full-name calls end in
// NormalizedObjectFullName, which takes the normaliser and the identifier rules from one database.
// MakeObjectFileName runs a longer path: it prepares the parts, joins them, translates them
// through the callbacks of ObjectFileNameRun, adjusts the case, replaces the dots and applies the
// file-name normaliser. That order matters, because each step works on the text the one before
// leaves. Nothing is remembered between calls here, so uniqueness depends on the run's normaliser.
constexpr int kPrepareCheckCase = 1;

bool ReadFileParam(IMVDBObjectInfo* object, const char* name, std::string& value)
{
    // Cleared first so that the trace and the caller see an empty text, not a leftover, when the
    // object is null.
    value.clear();
    const bool read = object != nullptr && ::GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    LogTraceF("\nINFO param %s (value: %s)", name, value.c_str());
    return read;
}

int WriteFileParam(IMVDBObjectInfo* object, const char* name, const std::string& value)
{
    LogTraceF("\nINFO set param %s (value: %s)", name, value.c_str());
    // A null object gives -1 only after the trace, so the log shows the attempt as well. SetParam
    // reports success as 0, whereas ReadFileParam takes GetParam's result as true or false.
    if (object == nullptr)
        return -1;
    return ::SetParam<IMVDBObjectInfo, std::string>(object, name, &value) == 0 ? 0 : -1;
}

} // namespace

std::string NormalizedObjectFullName(IMVDBDatabaseInfo2* database, int kind, const std::string& schema,
                                     const std::string& name)
{
    CNormalizeName* normalizer = database != nullptr ? database->get_NormalizeName() : nullptr;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    if (database != nullptr)
        database->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    auto prepare = [&](const std::string& text, int textKind)
    {
        return normalizer != nullptr
                   ? normalizer->PrepareSingleObjectName(text, textKind, info.Get(), kPrepareCheckCase)
                   : text;
    };
    const std::string normalizedSchema = schema.empty() ? std::string() : prepare(schema, 33);
    const std::string normalizedName = prepare(name, kind);
    // The test is on the prepared schema, not the given one, so a schema that the normaliser
    // reduces to nothing leaves no leading dot.
    return normalizedSchema.empty() ? normalizedName : normalizedSchema + "." + normalizedName;
}

std::string EncloseObject(const std::string& prefix, const std::string& base, const std::string& extension)
{
    const std::string path = prefix + base + "." + extension;
    const size_t blank = path.find(' ');
    if (blank != std::string::npos && blank != 0)
        return "\"" + path + "\"";
    return path;
}

bool GetDDLFileParam(IMVDBObjectInfo* object, std::string& value)
{
    return ReadFileParam(object, "DDLFile", value);
}

bool GetDDLFileOriginalParam(IMVDBObjectInfo* object, std::string& value)
{
    return ReadFileParam(object, "DDLFileOriginal", value);
}

int SetDDLFileParam(IMVDBObjectInfo* object, const std::string& value)
{
    return WriteFileParam(object, "DDLFile", value);
}

int SetDDLFileOriginalParam(IMVDBObjectInfo* object, const std::string& value)
{
    return WriteFileParam(object, "DDLFileOriginal", value);
}

std::string Migrava::GetObjectFullName(int kind, const std::string& schema, const std::string& name)
{
    return NormalizedObjectFullName(m_session.Get(), kind, schema, name);
}

std::string Migrava::GetObjectFullName(int kind, IMVDBObjectInfo* object)
{
    return GetObjectFullName(kind, GetObjectSchemaText(object), GetObjectNameText(object));
}

std::string Migrava::GetObjectFullName(IMVDBObjectInfo* object)
{
    std::string xmlName;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &xmlName);
    // A negative kind is taken as 0, the kind TableNames.cpp uses for tables, so that the
    // normaliser gets no negative kind.
    const int kind = MVDBIdentifierStringToType(xmlName.c_str());
    return GetObjectFullName(kind < 0 ? 0 : kind, object);
}

std::string GetXMLAttribute(IMVDBObjectInfo* object, const char* name)
{
    MV_PROFILE_SCOPE("GetXMLAttribute");
    unsigned length = 0;
    // The first call passes no buffer and only asks for the length. A result of 100 is the
    // ordinary case of an absent attribute and gives an empty text, while a negative one throws.
    const int found = object->GetAttribute(name, nullptr, 0, &length);
    if (found == 100)
        return std::string();
    if (found < 0)
        throw std::invalid_argument("attribute length");
    // One byte more than the reported length leaves room for the terminating zero: length 5 gives
    // a buffer of 6. The string is then cut at the first zero, so the spare byte is not part of
    // the result.
    std::string value(length + 1, '\0');
    object->GetAttribute(name, &value[0], static_cast<unsigned>(value.size()), &length);
    value.resize(std::strlen(value.c_str()));
    return value;
}

namespace
{

// The value starts at 0, so a null object counts as having the flag off. MakeObjectFileName relies
// on this when it is called without an object.
int TextParamAsInt(IMVDBObjectInfo* object, const char* name)
{
    int value = 0;
    if (object != nullptr)
        ::GetStrParam<IMVDBObjectInfo, int>(object, name, &value);
    return value;
}

// Prepares one part of a name for MakeObjectFileName. An empty part returns before the normaliser
// is asked, so an absent schema stays empty and adds no dot later.
std::string PrepareName(IMVDBDatabaseInfo2* session, const std::string& text, int kind)
{
    if (text.empty())
        return text;
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    if (normalizer == nullptr)
        return text;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    return normalizer->PrepareSingleObjectName(text, kind, info.Get(), kPrepareCheckCase);
}

std::string WithoutExtension(const std::string& path)
{
    // A dot starts an extension only after the last separator: "out/run.sql" gives "out/run", but
    // "out.d/run" has its dot at 3 and its slash at 5 and stays whole.
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

// Length in bytes of the first UTF-8 character, so that MakeObjectFileName can capitalise it
// without splitting it. The lead byte decides: 0xC3 shifted right by 5 is 6, so two bytes. A stray
// byte, or a sequence cut off by the end of the text, counts as 1, which keeps the result within
// the text.
size_t FirstCharacterLength(const std::string& text)
{
    if (text.empty())
        return 0;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 1;
    return length <= text.size() ? length : 1;
}

// The translated name without digits the converter appended to the source name: "`touch_row2`"
// for "touch_row" gives "`touch_row`". Any other translation is kept.
std::string WithoutUniquenessNumber(const std::string& translated, const std::string& source)
{
    const auto bare = [](const std::string& text)
    {
        const size_t dot = text.rfind('.');
        return UnquoteIdentifier(dot == std::string::npos ? text : text.substr(dot + 1));
    };
    const std::string name = bare(source);
    const std::string target = bare(translated);
    // The number is removed only when the translation is longer, begins with the source name in
    // whatever case, and has nothing but digits after it: "row" translated to "row_2" fails the
    // last test and stays.
    if (name.empty() || target.size() <= name.size() ||
        strncasecmp(target.c_str(), name.c_str(), name.size()) != 0 ||
        target.find_first_not_of("0123456789", name.size()) != std::string::npos)
        return translated;
    // The cut is made in the quoted, qualified text: in "`touch_row2`" the target is found at 1,
    // the first piece ends at 1 + 9 = 10 and the second starts at 1 + 10 = 11, so the closing
    // quote survives. Searching from the right passes over an equal text in the schema part.
    const size_t at = translated.rfind(target);
    if (at == std::string::npos)
        return translated;
    return translated.substr(0, at + name.size()) + translated.substr(at + target.size());
}

} // namespace

std::string MakeObjectFileName(const ObjectFileNameRun& run, const std::string& schema,
                               const std::string& name, int kind, IMVDBObjectInfo* object)
{
    const int convertedToJava = TextParamAsInt(object, "CONVERTED_TO_JAVA");
    if (kind == 13)
    {
        std::string result;
        GetDDLFileParam(object, result);
        if (result.empty())
        {
            // With different products the function calls itself with kind 9, which misses this
            // branch, so the recursion is one level deep.
            if (run.sourceId == run.targetId)
                result = WithoutExtension(NormalizedObjectFullName(run.session, 13, schema, name));
            else
                result = MakeObjectFileName(run, schema, name, 9, object);
        }
        LogTraceF("\nINFO Object File Name is %s for (%s, %s)", result.c_str(), schema.c_str(), name.c_str());
        LogTrace("\n");
        return result;
    }
    const std::string normalizedSchema = PrepareName(run.session, schema, kind);
    std::string n = PrepareName(run.session, name, kind);
    if (!normalizedSchema.empty())
        n = normalizedSchema + "." + n;
    // For these pairs of products, as for objects created from a package, the prepared name skips
    // the translation callbacks and the number removal and goes straight to the case step.
    const bool interbaseProcedure = kind == 6 && (run.sourceId == 28 || run.sourceId == 29) &&
                                    (run.targetId == 0 || run.targetId == 10 || run.targetId == 30);
    if (TextParamAsInt(object, "CREATED_FROM_PACKAGE") == 0 && !interbaseProcedure)
    {
        const std::string source = n;
        // Each callback is tested because calling an empty std::function throws.
        // translatedObjectName comes first, since its result is the text translateScript converts.
        if (run.translatedObjectName)
            n = run.translatedObjectName(n, kind);
        if (run.translateScript)
            n = run.translateScript(n);
        if (run.numbersEachObject)
            n = WithoutUniquenessNumber(n, source);
    }
    // The case survives only for source 1, target 24 and an object whose flag is 1. The same
    // answer goes to the normaliser, which could otherwise lower the name itself.
    const bool keepCase = run.sourceId == 1 && run.targetId == 24 && convertedToJava == 1;
    if (!keepCase)
        n = LowerCaseText(n);
    // Dots go before the normaliser runs. One that splits off an extension at the last dot, as
    // FileName does, would number the wrong part: a second "dbo.t" would give "dbo2.t" instead of
    // "dbo_t2".
    std::string dotted = n;
    for (char& c : dotted)
        if (c == '.')
            c = '_';
    std::string fileName = run.normalizeFileName ? run.normalizeFileName(dotted, keepCase) : dotted;
    if (run.sourceId == 1)
    {
        std::string connection;
        if (object != nullptr)
            ::GetParam<IMVDBObjectInfo, std::string>(object, "CONNECTION", &connection);
        const bool codeTarget = (run.targetId == 42 || run.targetId == 81 || run.targetId == 71) &&
                                strcasecmp(connection.c_str(), "MAP") != 0;
        if (codeTarget || run.targetId == 24 || run.targetId == 25)
        {
            // Capitalised last, since the steps before may lower the case: "dbo_t" becomes
            // "Dbo_t". An empty name gives length 0 and stays empty.
            const size_t first = FirstCharacterLength(fileName);
            fileName = UpperCaseText(fileName.substr(0, first)) + fileName.substr(first);
        }
    }
    LogTraceF("\nINFO Object File Name is %s for (%s, %s), normalized (%s, %s)", fileName.c_str(),
              schema.c_str(), name.c_str(), normalizedSchema.c_str(), n.c_str());
    LogTrace("\n");
    return fileName;
}

// Splits "schema.name" at its last dot outside double quotes; the parts keep their quotes.
void SplitName(const std::string& name, std::string& schema, std::string& table)
{
    // Each double quote flips the state, so a doubled quote inside a quoted part flips it twice
    // and changes nothing. In "a.b".c the dot at 2 is quoted and the one at 5 wins.
    bool quoted = false;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == '"')
            quoted = !quoted;
        else if (name[i] == '.' && !quoted)
            dot = i;
    }
    schema = dot == std::string::npos ? std::string() : name.substr(0, dot);
    table = dot == std::string::npos ? name : name.substr(dot + 1);
}
