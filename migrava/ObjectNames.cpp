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

#include <cstring>
#include <stdexcept>

namespace
{

// Builds the full names of objects and reads or writes the file parameters and attributes kept on
// them. The GetObjectFullName overloads feed one another, from object to kind to schema and name,
// and end in NormalizedObjectFullName with the run's session. The DDL file accessors share two
// helpers that trace each value.
constexpr int kPrepareCheckCase = 1;

// The value is cleared first, so a null object gives false and an empty text, not the caller's old
// one.
bool ReadFileParam(IMVDBObjectInfo* object, const char* name, std::string& value)
{
    value.clear();
    const bool read = object != nullptr && ::GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    LogTraceF("\nINFO param %s (value: %s)", name, value.c_str());
    return read;
}

// The value is traced even when the object is null and -1 comes back.
int WriteFileParam(IMVDBObjectInfo* object, const char* name, const std::string& value)
{
    LogTraceF("\nINFO set param %s (value: %s)", name, value.c_str());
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
    // The identifier info stays null without a database; prepare then has no normaliser and
    // returns the text unchanged.
    if (database != nullptr)
        database->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    auto prepare = [&](const std::string& text, int textKind)
    {
        return normalizer != nullptr
                   ? normalizer->PrepareSingleObjectName(text, textKind, info.Get(), kPrepareCheckCase)
                   : text;
    };
    // An empty schema never reaches the normaliser, so "EMP" alone stays without a leading dot,
    // while HR and EMP give "HR.EMP" if normalising leaves them as they are.
    const std::string normalizedSchema = schema.empty() ? std::string() : prepare(schema, 33);
    const std::string normalizedName = prepare(name, kind);
    return normalizedSchema.empty() ? normalizedName : normalizedSchema + "." + normalizedName;
}

// Quotes the finished path when a blank lies inside it: "out/", "my table" and "sql" give "out/my
// table.sql" in double quotes, while out/emp.sql stays bare.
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
    const int kind = MVDBIdentifierStringToType(xmlName.c_str());
    // An "XMLName" that maps to no kind is treated as kind 0.
    return GetObjectFullName(kind < 0 ? 0 : kind, object);
}

// Asks for the length first, then reads the text. The object must not be null. An absent attribute
// (100) gives an empty string, while a negative code throws.
std::string GetXMLAttribute(IMVDBObjectInfo* object, const char* name)
{
    MV_PROFILE_SCOPE("GetXMLAttribute");
    unsigned length = 0;
    const int found = object->GetAttribute(name, nullptr, 0, &length);
    if (found == 100)
        return std::string();
    if (found < 0)
        throw std::invalid_argument("attribute length");
    // One more byte than the reported length leaves room for the terminator.
    std::string value(length + 1, '\0');
    object->GetAttribute(name, &value[0], static_cast<unsigned>(value.size()), &length);
    // Cuts the buffer at the terminator: a length of 3 gives 4 bytes, and "ABC" ends as 3
    // characters.
    value.resize(std::strlen(value.c_str()));
    return value;
}
