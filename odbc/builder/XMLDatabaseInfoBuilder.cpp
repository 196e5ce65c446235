// The DatabaseInfo XML builder: element and attribute texts of tables, columns, data types and
// the objects of every kind, in a fixed order.
#include "XMLDatabaseInfoBuilder.h"

#include "CMVDBUnknownList.h"
#include "CODBCObjectInfos.h"
#include "CODBCTableInfo.h"
#include "ObjectKinds.h"
#include "TypeMapping.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <libxml/tree.h>

namespace
{

// Asks for the text in two calls: the first, without a buffer, gives the length, the second fills
// a buffer one larger for the terminating zero. A name of 6 characters gets 7 bytes and is cut
// back to 6. A negative result throws, so a nameless object cannot slip into the document or the
// object maps; callers need a handler further up.
std::string TextOf(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if ((object->*getter)(nullptr, 0, &length) < 0)
        throw std::invalid_argument("object name");
    std::string text(length + 1, '\0');
    if ((object->*getter)(&text[0], length + 1, &length) < 0)
        throw std::invalid_argument("object name");
    text.resize(length);
    return text;
}

// The same two calls as TextOf, for any interface type, but a failed getter yields an empty text
// instead of an exception. It serves optional properties such as a default value, where callers
// leave the attribute out when the text is empty.
template <class I> std::string CopyText(I* object, int (I::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if ((object->*getter)(nullptr, 0, &length) < 0)
        return std::string();
    std::string text(length + 1, '\0');
    if ((object->*getter)(&text[0], length + 1, &length) < 0)
        return std::string();
    text.resize(length);
    return text;
}

std::string Upper(std::string text)
{
    // toupper is undefined for negative values, and a plain char above 0x7F may be negative, hence
    // the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A decimal text as a 64-bit number: an empty or unreadable text is 0, beyond the range saturates.
int64_t NumberOf(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    // strtoll itself clamps to the limits of long long, so 9999999999999999999 comes back as
    // 9223372036854775807. That is where the saturation of plain integer texts happens.
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
    {
        // A text such as "3e+09" from a floating value.
        const double number = std::atof(text.c_str());
        // Casting a double outside the 64-bit range is undefined. The bounds lie just inside 2^63,
        // about 9.223e18, so such values are turned into the limits before the cast.
        if (number >= 9.2e18)
            return INT64_MAX;
        if (number <= -9.2e18)
            return INT64_MIN;
        return static_cast<int64_t>(number);
    }
    return static_cast<int64_t>(value);
}

// An attribute value: escaped, and line breaks and tabs as character references so that a reader
// keeps them (a parser turns a literal one into a blank).
std::string AttributeValue(const std::string& value)
{
    // Escaping has to come first. If the character references were put in earlier, their
    // ampersands would be open to being escaped in turn, and a reader would get the text of the
    // reference instead of the line break.
    std::string escaped = EscapeBodyXmlText(value);
    if (escaped.find_first_of("\n\r\t") == std::string::npos)
        return escaped;
    std::string out;
    for (const char c : escaped)
    {
        if (c == '\n')
            out += "&#10;";
        else if (c == '\r')
            out += "&#13;";
        else if (c == '\t')
            out += "&#9;";
        else
            out += c;
    }
    return out;
}

// The result starts with a blank, so calls can be chained directly behind an element name or
// another attribute: length and 20 give a blank followed by length="20".
std::string Attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + AttributeValue(value) + "\"";
}

// Works together with OwnerFilteredKind: when both answer true, BuildTable compares the schema and
// name of the items it reads with those of the table and drops strangers. For other products the
// list is taken as belonging to the table, so a wrong entry here either loses parts or mixes in
// those of other tables.
bool OwnerFilteredProduct(int32_t type)
{
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 27:
    case 28:
    case 29:
    case 30:
    case 32:
    case 33:
    case 34:
    case 35:
    case 46:
    case 72:
        return true;
    default:
        return false;
    }
}

// Kind 17, the columns, is filtered but still written through the callback; the other kinds listed
// here are collected as rows and handed to CreatePartObjects. Kinds 18, 19, 20 and 28 are not
// filtered on any product.
bool OwnerFilteredKind(int32_t kind)
{
    switch (kind)
    {
    case 17:
    case 22:
    case 32:
    case 21:
    case 24:
    case 25:
    case 29:
    case 26:
    case 30:
        return true;
    default:
        return false;
    }
}

void ReplaceEvery(std::string& text, const std::string& what, const std::string& with)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, because an empty one is
    // found at each position and the loop would not end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A list that fails while it is walked.
struct ListFailure
{
    // The negative result of get_Next, which GetObjectsXmlByKind returns to its caller and Build
    // writes into the error element.
    int code;
    // The kind of the list, carried along so that a handler above the loop over the sections can
    // still name the list that failed.
    int32_t kind;
};

void LogTraceDetailText(const std::string& text)
{
    if (ILog* log = GetGlobalLog())
        log->TraceDetail(text.c_str());
}

// Unlike AddError this asks no session for error information, so an element is produced even when
// there is no session or it has nothing to report. NativeInfo stays empty for that reason.
std::string FailureElement(int code, const std::string& description)
{
    return "<ErrorInfo Code=\"" + std::to_string(code) + "\" Description=\"" +
           EscapeBodyXmlText(description) + "\" NativeInfo=\"\" />";
}

// Indexed by object kind, 0 to 16. Kinds 1, 10, 11 and 13 have no section, and BuildSections makes
// a std::string of the entry without a check, so the kinds in its two order tables must all have a
// text here.
const char* const kSectionElements[17] = {
    "Tables",           nullptr,     "Views",    "Synonyms",   "UserAccounts", "Sequences",
    "StoredProcedures", "Functions", "Triggers", "Packages",   nullptr,        nullptr,
    "UserDefinedTypes", nullptr,     "Macros",   "Exceptions", "Events"};

} // namespace

CXMLDatabaseInfoBuilder::CXMLDatabaseInfoBuilder(IMVDBDatabaseSession* session)
{
    // Names of the part sections that BuildTable writes, by part kind. A kind without an entry,
    // such as 18, 19 or 20, gets tags with an empty name, so its text must not be put into the
    // document.
    m_sectionNames = {{17, "Columns"},     {32, "Indexes"},           {22, "ForeignKeys"},
                      {21, "PrimaryKeys"}, {24, "UniqueConstraints"}, {25, "CheckConstraints"},
                      {26, "Comments"},    {28, "SqlScripts"}};
    SetDatabaseSession(session);
}

CXMLDatabaseInfoBuilder::~CXMLDatabaseInfoBuilder() = default;

void CXMLDatabaseInfoBuilder::SetDatabaseSession(IMVDBDatabaseSession* session)
{
    m_session = session;
    // The version is reset before the session is asked, so with a null session no product number
    // of an earlier session is left over to steer the filtering in BuildTable or the type names in
    // GetDataTypeInfo.
    m_version = DB_VERSION_INFO();
    if (session != nullptr)
        session->get_DbmsVersion(&m_version);
}

// Decides whether a text can stand as an element or attribute name. Names cannot be escaped as
// values can, so a bad one has to be left out or the whole document becomes unreadable. COLUMN_ID
// passes; 2ND, MY KEY and an empty text do not.
bool CXMLDatabaseInfoBuilder::IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up are accepted without decoding, which lets letters in multi-byte UTF-8
        // through. The cast above keeps isalpha and isdigit within their defined range.
        const bool start = std::isalpha(c) || c == '_' || c >= 0x80;
        // The first character must be a letter, an underscore or a high byte; digits, hyphens and
        // dots are allowed from the second on. A colon is refused everywhere, so no name can bring
        // in a namespace prefix.
        if (i == 0 ? !start : !(start || std::isdigit(c) || c == '-' || c == '.'))
            return false;
    }
    // XML reserves names that begin with these three letters in any case, so xmlData is refused as
    // well as XMLDATA.
    if (name.size() >= 3 && Upper(name.substr(0, 3)) == "XML")
        return false;
    return true;
}

// Appends to m_errors and nothing else. The caller leaves the offending attribute or element out
// and goes on, so one bad name costs one item and not the document.
void CXMLDatabaseInfoBuilder::AddNameError(const std::string& what, const std::string& name)
{
    m_errors += "<ErrorInfo Code=\"-1\" Description=\"" +
                EscapeBodyXmlText(what + " is no XML name: " + name) + "\" NativeInfo=\"\" />";
}

// Turns the attribute map of an object into name="value" pairs, each followed by a blank.
// GetTableColumn relies on that closing blank, since it writes its own name attribute directly
// behind the list. A missing map gives an empty text.
std::string CXMLDatabaseInfoBuilder::FormatAttributeList(IMVDBObjectInfo* object)
{
    std::string out;
    const MVDBAttributeMap* attributes = object->get_Attributes();
    if (attributes == nullptr)
        return out;
    for (const auto& pair : *attributes)
    {
        if (!IsXmlName(pair.first))
        {
            AddNameError("The attribute key", pair.first);
            continue;
        }
        out += pair.first + "=\"" + AttributeValue(pair.second) + "\" ";
    }
    return out;
}

// Returns 0 or throws: TextOf raises an exception when one of the three getters fails. BuildTable
// catches it and returns -1, whereas in GetTable and GetObjects it travels on to their callers.
int CXMLDatabaseInfoBuilder::GetObjectName(IMVDBObjectInfo* object, std::string& catalog, std::string& schema,
                                           std::string& name)
{
    catalog = TextOf(object, &IMVDBObjectInfo::get_Catalog);
    schema = TextOf(object, &IMVDBObjectInfo::get_Schema);
    name = TextOf(object, &IMVDBObjectInfo::get_Name);
    return 0;
}

int CXMLDatabaseInfoBuilder::SetObjectToMap(int32_t kind, const std::string& schema, const std::string& name,
                                            IMVDBObjectInfo* object)
{
    // Kinds 0 to 16 have a map of their own; part kinds such as 17 for columns or 32 for indexes
    // are refused.
    if (kind < 0 || kind > 16)
        return -1;
    // The key has the form [dbo].[Orders] and must be built the same way in GetObjectFromMap. The
    // catalog is not part of it, so a later object with the same schema and name replaces the
    // earlier one.
    m_objectMaps[kind]["[" + schema + "].[" + name + "]"] = object;
    return 0;
}

// Both Build methods call this first, so lookups find objects of the latest run. BuildObjectBody
// and BuildTableColumns must not call it, as they look up what that run entered.
void CXMLDatabaseInfoBuilder::InitObjectsMaps()
{
    for (auto& map : m_objectMaps)
        map.clear();
}

// Writes the session's current error information as one ErrorInfo element. A given message
// replaces the description, while the code and the native text stay those of the session.
// Exceptions end here, so it can be called from inside catch blocks.
int CXMLDatabaseInfoBuilder::AddError(const std::string& message, const std::string& errorText)
{
    (void)errorText;
    try
    {
        if (!m_session)
            return 0;
        IMVDBPtr<IMVDBErrorInfo> error;
        // The element depends on the session's error information: when there is none, nothing is
        // added and the message is dropped with it.
        if (m_session->get_ErrorInfo(error.GetAddressOf()) < 0 || !error)
            return 0;
        int code = -1;
        if (error->get_Code(&code) < 0)
            code = -1;
        std::string description = CopyText(error.Get(), &IMVDBErrorInfo::get_Description);
        const std::string native = CopyText(error.Get(), &IMVDBErrorInfo::get_NativeInfo);
        if (!message.empty())
            description = message;
        m_errors += "<ErrorInfo Code=\"" + std::to_string(code) + "\" Description=\"" +
                    EscapeBodyXmlText(description) + "\" NativeInfo=\"" + EscapeBodyXmlText(native) + "\" />";
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

// Writes one table: the opening tag, the part sections in a fixed order, then the child objects.
// In brief form the sections are left out, but the table is entered in the map and its children
// are still written.
int CXMLDatabaseInfoBuilder::GetTable(IMVDBObjectInfo* table, std::string& out, bool brief)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetTable");
    out.clear();
    std::string catalog, schema, name;
    GetObjectName(table, catalog, schema, name);
    out = "<Table " + FormatAttributeList(table) + " schema=\"" + AttributeValue(schema) + "\" name=\"" +
          AttributeValue(name) + "\">";
    // Tables are entered here and not in GetObjects, which does this for the other named kinds.
    // BuildTableColumns later finds the table through this entry.
    SetObjectToMap(0, schema, name, table);
    if (!brief)
    {
        std::string section;
        // BuildTable clears its output on entry, so the four calls share one text and just the
        // last, the columns, survives to be appended. The first three are made to walk their
        // lists; their text has nameless tags and must not reach the output.
        BuildTable(table, section, 18, &CXMLDatabaseInfoBuilder::GetTableColumnDefaultValue);
        BuildTable(table, section, 19, &CXMLDatabaseInfoBuilder::GetTableColumnIdentity);
        BuildTable(table, section, 20, &CXMLDatabaseInfoBuilder::GetTableColumnIdentityMax);
        BuildTable(table, section, 17, &CXMLDatabaseInfoBuilder::GetTableColumn);
        out += section;
        // Without a callback no item text is produced, so these sections come out as an empty pair
        // of tags. On products with owner filtering the rows found are turned into objects by
        // CreatePartObjects along the way.
        for (int32_t kind : {22, 32, 21, 24, 25})
        {
            BuildTable(table, section, kind, nullptr);
            out += section;
        }
        // Comments are included unless the session option says otherwise; without a session, or
        // when the option is not set, the initial value stands.
        bool comments = true;
        if (m_session)
            ::GetParam(m_session.Get(), "CONVERT_COMMENTS", &comments);
        if (comments)
        {
            BuildTable(table, section, 26, nullptr);
            out += section;
        }
        BuildTable(table, section, 28, &CXMLDatabaseInfoBuilder::PlainObjectToXml);
        out += section;
    }
    const MVDBChildObjectList* children = table->get_ChildObjects();
    // Children are kept as ids that the session alone can resolve, so without one they are left
    // out. An id it does not resolve is passed over, and the table is still completed.
    if (children != nullptr && m_session)
        for (const int32_t id : *children)
        {
            IMVDBPtr<IMVDBObjectInfo> child;
            if (m_session->get_ObjectId(id, child.GetAddressOf()) != 0 || !child)
                continue;
            std::string text;
            PlainObjectToXml(child.Get(), text);
            out += text;
        }
    out += "</Table>";
    LogTraceF("\nRead database structure result xml:\n%s\n", out.c_str());
    return 0;
}

// Walks the parts of one kind and writes them between a pair of section tags. It returns 0 on
// success, passes 300 on as it is, and otherwise returns a negative code. A null table gives an
// empty text and 0. Failures of the walk are also recorded through AddError.
int CXMLDatabaseInfoBuilder::BuildTable(IMVDBObjectInfo* table, std::string& out, int32_t kind,
                                        ItemCallback callback)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::BuildTable");
    out.clear();
    if (table == nullptr)
        return 0;
    std::string section;
    std::string catalog, schema, name;
    try
    {
        GetObjectName(table, catalog, schema, name);
        const auto found = m_sectionNames.find(kind);
        section = found != m_sectionNames.end() ? found->second : std::string();
        out = "<" + section + ">";
        // Both conditions must hold. If so, columns are compared with the table before the
        // callback runs, and the other kinds are gathered in rows instead of being written.
        const bool filtered = OwnerFilteredKind(kind) && OwnerFilteredProduct(m_version.primary.DbmsType);
        std::vector<IMVDBPtr<IMVDBExecuteDatabaseInfo>> rows;
        int result = 0;
        IMVDBPtr<IMVDBTableInfo> info;
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        try
        {
            // A call that succeeds without delivering the interface is turned into -1 below, so
            // that the section is reported as failed instead of looking like a table without
            // parts.
            result = table->QueryInterface(IMVDBTableInfo::GetIDI(), info.GetVoidAddressOf());
            if (result >= 0 && info)
                result = info->get_Objects(kind, list.GetAddressOf());
            else if (result >= 0)
                result = -1;
            // Result 300 leaves an empty section and no error entry, and is returned to the
            // caller. A success without a list, by contrast, counts as a failure.
            if (result >= 0 && result != 300 && list)
            {
                // The list may have been walked before, so it is set back to the start first.
                list->Reset();
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    // 100 marks the end of the list. A negative value stops the walk but keeps the
                    // texts read so far, and the closing tag still follows. A success without an
                    // item is skipped.
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next == 100)
                        break;
                    if (next < 0)
                    {
                        result = next;
                        break;
                    }
                    if (!item)
                        continue;
                    std::string text;
                    if (filtered && kind == 17)
                    {
                        IMVDBPtr<IMVDBColumnInfo> column;
                        item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf());
                        if (column)
                        {
                            // For a column, get_Schema and get_Name are compared with those of the
                            // table, so they stand for the owner; the column's own name comes from
                            // get_ColumnName.
                            const std::string itemSchema = TextOf(column.Get(), &IMVDBObjectInfo::get_Schema);
                            const std::string itemName = TextOf(column.Get(), &IMVDBObjectInfo::get_Name);
                            // A column that names no owner at all is accepted as well as one that
                            // matches. One with just the schema or just the name filled in has to
                            // match in full.
                            const bool same = itemSchema == schema && itemName == name;
                            if (callback != nullptr && (same || (itemSchema.empty() && itemName.empty())))
                                (this->*callback)(item.Get(), text);
                        }
                    }
                    else if (filtered)
                    {
                        IMVDBPtr<IMVDBExecuteDatabaseInfo> row;
                        item->QueryInterface(IMVDBExecuteDatabaseInfo::GetIDI(), row.GetVoidAddressOf());
                        // Schema and name must both be equal, including their case. Here, unlike
                        // for columns, a row without an owner is not accepted.
                        if (row && TextOf(row.Get(), &IMVDBObjectInfo::get_Schema) == schema &&
                            TextOf(row.Get(), &IMVDBObjectInfo::get_Name) == name)
                            rows.push_back(row);
                    }
                    else if (callback != nullptr)
                        (this->*callback)(item.Get(), text);
                    out += text;
                }
            }
            else if (result >= 0 && result != 300)
                result = -1;
        }
        catch (...)
        {
            AddError("Cannot retrieve list of " + section + " for table " + schema + "." + name + ".", "");
            return -1;
        }
        out += "</" + section + ">";
        if (list)
        {
            // The count stored as COLUMN_COUNT is what the list reports as read, not the number of
            // columns that passed the owner filter.
            int read = 0, kept = 0;
            list->get_Statistics(&read, &kept);
            LogTraceF("\n\tTotal readed %s: %d readed, %d cached\n", MVDBIdentifierTypeToString(kind).c_str(),
                      read, kept);
            if (kind == 17)
                ::SetParam(table, "COLUMN_COUNT", &read);
        }
        if (filtered && kind != 17)
        {
            // The filtered kinds leave an empty section here, since their rows become objects of
            // the table info instead of text.
            out = "<" + section + "></" + section + ">";
            if (!rows.empty() && info)
            {
                CreatePartObjects(info.Get(), kind, rows);
                // After the rows have been handed over, an empty list is stored in the session's
                // cache under this kind and table. This happens just when rows were found, and
                // after CreatePartObjects has used them.
                IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
                if (m_session)
                    m_session->AddObjectsToCache(kind, catalog.c_str(), schema.c_str(), name.c_str(),
                                                 empty.Get());
            }
        }
        if (result < 0)
            AddError("Cannot retrieve list of " + section + " for table " + schema + "." + name + ".", "");
        return result < 0 ? result : (result == 300 ? 300 : 0);
    }
    catch (...)
    {
        LogTraceF("\ncatch BuildTable exception\n");
        return -1;
    }
}

namespace
{

struct XmlDocFree
{
    // A shared_ptr made from a null pointer and a deleter still calls the deleter; xmlFreeDoc
    // accepts null, so a failed xmlNewDoc needs no special case.
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The rows as the document a parser reads from their texts; null when one of them cannot be
// added as an element.
std::shared_ptr<xmlDoc> RowsDocument(const std::vector<IMVDBPtr<IMVDBExecuteDatabaseInfo>>& rows)
{
    std::shared_ptr<xmlDoc> doc(xmlNewDoc(BAD_CAST "1.0"), XmlDocFree());
    if (!doc)
        return nullptr;
    xmlNode* root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "Result", nullptr);
    if (root == nullptr)
        return nullptr;
    // From here on the document owns the root and what is added below it, so releasing the
    // document on an early return frees the rows already added too.
    xmlDocSetRootElement(doc.get(), root);
    for (const IMVDBPtr<IMVDBExecuteDatabaseInfo>& row : rows)
        if (row->AddRowElement(root) != 0)
            return nullptr;
    return doc;
}

} // namespace

// Tries two ways to hand the rows over. For a CODBCTableInfo they go as a libxml2 tree; if the
// table is of another class, the tree cannot be built, or the tree is declined, they go as one XML
// text through CreateObjects.
void CXMLDatabaseInfoBuilder::CreatePartObjects(IMVDBTableInfo* table, int32_t kind,
                                                const std::vector<IMVDBPtr<IMVDBExecuteDatabaseInfo>>& rows)
{
    // Rows of a table info of this library go over as a tree, not as a text to parse again.
    if (auto* odbc = dynamic_cast<CODBCTableInfo*>(table))
        if (std::shared_ptr<xmlDoc> doc = RowsDocument(rows))
        {
            LogTraceF("\n\txml body ---> %zu rows\n", rows.size());
            // Just -3 leads on to the text form. Any other result, a different failure included,
            // ends the work here, so the same rows are not created twice.
            if (odbc->CreateObjectsFromRows(kind, doc) != -3)
                return;
        }
    std::string text = "<Result>";
    for (const IMVDBPtr<IMVDBExecuteDatabaseInfo>& row : rows)
    {
        std::string xml;
        // A row that cannot give its text is left out and the rest go on. In the tree form a
        // single failing row gives up the whole tree and leads here.
        if (row->get_RowXml(xml) == 0)
            text += xml;
    }
    text += "</Result>";
    LogTraceF("\n\txml body ---> %s\n", text.c_str());
    table->CreateObjects(kind, text.c_str());
}

// This callback and the two below add no text for kinds 18 to 20. Default and identity appear in
// the document as attributes of the column, which GetTableColumn reads from the column item.
int CXMLDatabaseInfoBuilder::GetTableColumnDefaultValue(IMVDBUnknown*, std::string& out)
{
    out.clear();
    return 0;
}

int CXMLDatabaseInfoBuilder::GetTableColumnIdentity(IMVDBUnknown*, std::string& out)
{
    out.clear();
    return 0;
}

int CXMLDatabaseInfoBuilder::GetTableColumnIdentityMax(IMVDBUnknown*, std::string& out)
{
    out.clear();
    return 0;
}

// Writes one Column element with its DataType inside. Options the column does not have fall back
// to fixed values, and attributes without a meaningful value are left out, so a missing attribute
// means not known.
int CXMLDatabaseInfoBuilder::GetTableColumn(IMVDBUnknown* item, std::string& out)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetTableColumn");
    if (item == nullptr)
        return -1;
    out.clear();
    try
    {
        IMVDBPtr<IMVDBColumnInfo> column;
        if (item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) < 0 || !column)
            return -1;
        const std::string name = CopyText(column.Get(), &IMVDBColumnInfo::get_ColumnName);
        const std::string defaultValue = CopyText(column.Get(), &IMVDBColumnInfo::get_DefaultValue);
        const std::string generated = CopyText(column.Get(), &IMVDBColumnInfo::get_IdentityGenerated);
        const std::string cycle = CopyText(column.Get(), &IMVDBColumnInfo::get_IdentityCycle);
        // 2 stands for not known: it is the value when the option is missing, and the nullable
        // attribute is written for other values alone.
        int nullable = 2;
        if (!::GetParam(column.Get(), "Nullable", &nullable))
            nullable = 2;
        bool identity = false;
        if (!::GetParam(column.Get(), "IsIdentity", &identity))
            identity = false;
        const auto text = [&](const char* option, const char* fallback)
        {
            std::string value;
            if (!::GetParam(column.Get(), option, &value))
                value = fallback;
            return value;
        };
        out = "<Column " + FormatAttributeList(column.Get()) + "name=\"" + AttributeValue(name) + "\"";
        if (nullable != 2)
            out += Attribute("nullable", std::to_string(nullable));
        if (!defaultValue.empty())
            out += Attribute("default", defaultValue);
        if (identity)
        {
            // The start is computed in 64 bits: the larger of the start and the current maximum + 1.
            const int64_t start = NumberOf(text("IdentityStart", "1"));
            const int64_t max = NumberOf(text("IdentityMax", "0"));
            // Adding 1 to the largest 64-bit value would be a signed overflow, which is undefined,
            // so the limit stays as it is.
            const int64_t next = max == INT64_MAX ? max : max + 1;
            // With a start of 1 and a maximum of 41 the result is 42; with a start of 100 it stays
            // 100, so new rows do not collide with existing values. The result is stored back as
            // the column's IdentityStart, and computing it again from there gives the same number.
            const long adjusted = static_cast<long>(start > next ? start : next);
            ::SetParam(column.Get(), "IdentityStart", &adjusted);
            out += Attribute("identity_start", std::to_string(adjusted));
            out += Attribute("identity_inc", text("IdentityInc", "1"));
            out += Attribute("identity_min_value", text("IdentityMinVal", ""));
            out += Attribute("identity_max_value", text("IdentityMaxVal", ""));
            out += Attribute("identity_max", text("IdentityMax", "0"));
        }
        if (!generated.empty())
            out += Attribute("identity_generated", generated);
        if (!cycle.empty())
            out += Attribute("identity_cycl", cycle);
        // A MySQL enum's or set's values, as its type lists them.
        const std::string values = text("ValueList", "");
        if (!values.empty())
            out += Attribute("values", values);
        out += ">";
        int repeat = 0;
        IMVDBPtr<IMVDBDataTypeInfo> type;
        if (column->get_DataTypeInfo(type.GetAddressOf()) >= 0 && type)
        {
            std::string typeText;
            if (GetDataTypeInfo(type.Get(), typeText, true) < 0)
                return -1;
            out += typeText;
            // Taken as the number of times the column occurs. Values of 0 or 1 leave the single
            // element.
            repeat = type->get_FurtherValue2();
        }
        out += "</Column>";
        if (repeat > 0)
        {
            // The copy is taken before anything is appended, so each repetition starts from one
            // column and not from the growing text.
            const std::string first = out;
            // This must be spelled exactly as in the opening tag above, or the replacement finds
            // nothing. With a repeat of 3, a column PHONE gives PHONE, PHONE@2 and PHONE@3; the
            // quotes keep longer names that merely contain it untouched.
            const std::string nameText = "name=\"" + AttributeValue(name) + "\"";
            for (int i = 2; i <= repeat; ++i)
            {
                std::string copy = first;
                ReplaceEvery(copy, nameText,
                             "name=\"" + AttributeValue(name) + "@" + std::to_string(i) + "\"");
                out += copy;
            }
        }
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

// Describes a type in one of two forms from the same values: a DataType element when attributeForm
// is true, otherwise a flat text of labels and values. Without a readable type id there is no
// description and the result is -1.
int CXMLDatabaseInfoBuilder::GetDataTypeInfo(IMVDBDataTypeInfo* info, std::string& out, bool attributeForm)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetDataTypeInfo");
    out.clear();
    if (info == nullptr)
        return -1;
    try
    {
        const std::string name = Upper(CopyText(info, &IMVDBDataTypeInfo::get_TypeName));
        int32_t typeId = -1;
        if (info->get_DataType(&typeId) < 0)
            return -1;
        int32_t length = 0, precision = 0, minScale = 0, maxScale = 0, leading = 0;
        bool fixed = false, isUnsigned = false;
        // A getter that returns 0 has delivered a value; any other result means the type has no
        // such property. The flags keep a real 0 apart from a missing value, which also reads as
        // 0.
        const bool hasLength = info->get_Length(&length) == 0;
        const bool hasPrecision = info->get_Precision(&precision) == 0;
        const bool hasMinScale = info->get_MinScale(&minScale) == 0;
        const bool hasMaxScale = info->get_MaxScale(&maxScale) == 0;
        info->get_FixedPrecScale(&fixed);
        const bool hasLeading = info->get_IntervalPrecision(&leading) == 0;
        const std::string params = Upper(CopyText(info, &IMVDBDataTypeInfo::get_CreateParams));
        const bool hasUnsigned = info->get_Unsigned(&isUnsigned) == 0;
        // Precision goes before length as the size, and -1 says there is neither. A type with
        // precision 10 and maximum scale 2 is passed on as 10 and 2, one with just a length of 50
        // as 50 and 0.
        const std::string complete =
            GetCompleteTypeName(m_version, name, hasPrecision ? precision : (hasLength ? length : -1),
                                hasMaxScale ? maxScale : 0, hasLeading ? leading : 0, typeId);
        const std::string typeName = GetInternalTypeName(typeId);
        if (!attributeForm)
        {
            char number[256];
            out = "__DATATYPE_NAME__" + name + "__TYPE__" + typeName;
            if (hasPrecision)
            {
                // One known scale is enough to write both; the missing one then appears as 0. The
                // longest text, with three numbers of 11 characters, stays far below the 256
                // bytes.
                if (hasMinScale || hasMaxScale)
                    std::snprintf(number, sizeof number, "__PERCISION__%d__MIN_SCALE__%d__MAX_SCALE__%d",
                                  precision, minScale, maxScale);
                else
                    std::snprintf(number, sizeof number, "__PERCISION__%d", precision);
                out += number;
                out += std::string("__FIXED_PREC_SCALE__") + (fixed ? "Yes" : "No");
            }
            else if (hasLength)
                out += "__LENGHT__" + std::to_string(length);
            if (hasLeading)
                out += "__LEADING_PRECISION__" + std::to_string(leading);
            if (!params.empty())
                out += "__CREATE_PARAMS__" + EscapeBodyXmlText(params);
            if (hasUnsigned)
                out += std::string("__UNSIGNED__") + (isUnsigned ? "Yes" : "No");
            out += "__COMPLETE_NAME__" + complete + " ";
            // Just the values are added, without their keys, in the order of the map and directly
            // one after the other.
            if (const MVDBAttributeMap* attributes = info->get_Attributes())
                for (const auto& pair : *attributes)
                    out += EscapeBodyXmlText(pair.second);
            return 0;
        }
        out =
            "<DataType name=\"" + EscapeBodyXmlText(name) + "\" type=\"" + EscapeBodyXmlText(typeName) + "\"";
        // Precision and length exclude each other in the output: the length appears when the type
        // has no precision, as in the flat form above.
        if (hasPrecision)
        {
            out += Attribute("precision", std::to_string(precision));
            if (hasMinScale || hasMaxScale)
            {
                out += Attribute("minScale", std::to_string(minScale));
                out += Attribute("maxScale", std::to_string(maxScale));
            }
            out += Attribute("fixedPrecScale", fixed ? "Yes" : "No");
        }
        else if (hasLength)
            out += Attribute("length", std::to_string(length));
        // A time's fraction digits stand here when the type knows no precision.
        if (!hasPrecision && hasMaxScale && maxScale > 0 && (typeName == "TIME" || typeName == "TIMESTAMP"))
            out += Attribute("maxScale", std::to_string(maxScale));
        if (hasLeading)
            out += Attribute("leading_precision", std::to_string(leading));
        if (!params.empty())
            out += Attribute("createParams", params);
        if (hasUnsigned)
            out += Attribute("unsigned", isUnsigned ? "Yes" : "No");
        out += Attribute("completeName", complete) + " ";
        out += FormatAttributeList(info);
        out += " UserType=\"" + std::to_string(info->get_FurtherValue1()) + "\"/>";
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

// Writes an object as an element named by its XMLName option, with its children nested inside by
// recursion. It returns 0 in every case and leaves the output empty when the object is unusable.
// The children must form no cycle, as the recursion has no other limit.
int CXMLDatabaseInfoBuilder::PlainObjectToXml(IMVDBUnknown* object, std::string& out)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::PlainObjectToXml");
    out.clear();
    IMVDBPtr<IMVDBObjectInfo> info;
    if (object == nullptr || object->QueryInterface(IMVDBObjectInfo::GetIDI(), info.GetVoidAddressOf()) < 0 ||
        !info)
        return 0;
    std::string name;
    // A missing XMLName becomes an empty text, which IsXmlName refuses, so the object is reported
    // through AddNameError and left out together with its children.
    if (!::GetParam(info.Get(), "XMLName", &name))
        name.clear();
    if (!IsXmlName(name))
    {
        AddNameError("The XMLName", name);
        return 0;
    }
    out = "<" + name + " " + FormatAttributeList(info.Get()) + ">";
    const MVDBChildObjectList* children = info->get_ChildObjects();
    if (children != nullptr && m_session)
        for (const int32_t id : *children)
        {
            IMVDBPtr<IMVDBObjectInfo> child;
            if (m_session->get_ObjectId(id, child.GetAddressOf()) != 0 || !child)
                continue;
            std::string text;
            PlainObjectToXml(child.Get(), text);
            out += text;
        }
    out += "</" + name + ">";
    return 0;
}

// Produces the attributes of the root element, without a blank in front; Build puts one there.
// Build does not look at the result, so after a failure the root simply carries no attributes.
int CXMLDatabaseInfoBuilder::GetGeneralInfo(std::string& out)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetGeneralInfo");
    out.clear();
    if (!m_session)
        return -1;
    try
    {
        DB_VERSION_INFO version;
        // The version is asked of the session anew and not taken from m_version, and a negative
        // result ends the method before anything is written.
        const int result = m_session->get_DbmsVersion(&version);
        if (result < 0)
            return result;
        const std::string database =
            CopyText<IMVDBDatabaseInfo>(m_session.Get(), &IMVDBDatabaseInfo::GetDatabaseName);
        const std::string dbms =
            CopyText<IMVDBDatabaseInfo>(m_session.Get(), &IMVDBDatabaseInfo::GetDbmsName);
        std::string versionText, driver, driverVersion, odbc;
        m_session->GetDbmsVersionText(versionText);
        m_session->GetDriverName(driver);
        m_session->GetDriverVersion(driverVersion);
        m_session->GetOdbcVersion(odbc);
        const DbmsDescriptor& d = version.primary;
        out = "DatabaseName=\"" + EscapeBodyXmlText(database) + "\" DbmsType=\"" +
              std::to_string(d.DbmsType) + "\" DbmsName=\"" + EscapeBodyXmlText(dbms) + "\" DbmsVersion=\"" +
              EscapeBodyXmlText(versionText) + "\" MajorDbmsVersion=\"" + std::to_string(d.MajorVersion) +
              "\" MinorDbmsVersion=\"" + std::to_string(d.MinorVersion) + "\" DataDriverName=\"" +
              EscapeBodyXmlText(driver) + "\" DataDriverVersion=\"" + EscapeBodyXmlText(driverVersion) +
              "\" ODBCVersion=\"" + EscapeBodyXmlText(odbc) + "\"";
        return 0;
    }
    catch (int code)
    {
        // An int thrown from below is treated as a result code and handed on unchanged; other
        // exceptions become -1.
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CXMLDatabaseInfoBuilder::GetDataTypes(std::string& out)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetDataTypes");
    out.clear();
    if (!m_session)
        return -1;
    try
    {
        IMVDBPtr<IMVDBListT<IMVDBDataTypeInfo>> list;
        int result = m_session->get_DataTypes(list.GetAddressOf());
        // Passed on without an error entry, as in BuildTable and GetObjectsXmlByKind.
        if (result == 300)
            return 300;
        if (result >= 0 && !list)
            result = -1;
        while (result >= 0)
        {
            IMVDBPtr<IMVDBDataTypeInfo> item;
            const int next = list->get_Next(item.GetAddressOf());
            if (next == 100)
                break;
            // Result 400, or success without an item, skips this entry and not the rest of the
            // list. Both need get_Next to move on, or the loop would stay here.
            if (next == 400 || (next == 0 && !item))
                continue;
            if (next < 0)
            {
                result = next;
                break;
            }
            std::string text;
            // A type that cannot be described is left out without an error. When the list itself
            // fails later, the complete elements gathered so far stay in the output and Build
            // still writes them.
            if (GetDataTypeInfo(item.Get(), text, true) == 0)
                out += text;
        }
        if (result < 0)
        {
            AddError("Cannot retrieve list of data types.", "");
            return result;
        }
        return 0;
    }
    catch (...)
    {
        AddError("Cannot retrieve list of data types.", "");
        return -1;
    }
}

// Writes the objects of one list. A null list gives an empty text and 0; a list that fails raises
// ListFailure, which the caller must catch.
int CXMLDatabaseInfoBuilder::GetObjects(int32_t kind, std::string& out, IMVDBListT<IMVDBObjectInfo>* list,
                                        bool brief)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetObjects");
    out.clear();
    if (list == nullptr)
        return 0;
    // The whole list is read first: a session precaches the parts of all listed tables with one
    // query a kind only once the table list is complete.
    std::vector<IMVDBPtr<IMVDBObjectInfo>> items;
    for (;;)
    {
        IMVDBPtr<IMVDBObjectInfo> item;
        const int next = list->get_Next(item.GetAddressOf());
        if (next == 100)
            break;
        // Thrown before any object has been written or entered in a map, since the output starts
        // after the whole list has been read.
        if (next < 0)
            throw ListFailure{next, kind};
        if (item)
            items.push_back(item);
    }
    for (const IMVDBPtr<IMVDBObjectInfo>& item : items)
    {
        std::string text;
        // Tables enter themselves in the map through GetTable. Kinds 10 and 11 are written by
        // their XMLName and are not entered, so GetObjectFromMap does not find them.
        if (kind == 0)
            GetTable(item.Get(), text, brief);
        else if (kind == 10 || kind == 11)
            PlainObjectToXml(item.Get(), text);
        else
        {
            std::string catalog, schema, name;
            GetObjectName(item.Get(), catalog, schema, name);
            // The brief form writes one empty element with id, schema and name, and does not ask
            // the object for its body. An object without an ObjectID gets an empty id.
            if (brief)
            {
                std::string id;
                if (!::GetParam(item.Get(), "ObjectID", &id))
                    id.clear();
                text = "<" + MVDBIdentifierTypeToString(kind) + " id=\"" + EscapeBodyXmlText(id) +
                       "\" schema=\"" + EscapeBodyXmlText(schema) + "\" name=\"" + EscapeBodyXmlText(name) +
                       "\" ";
                if (kind == 5)
                {
                    std::string restart;
                    ::GetParam(item.Get(), "RESTART_OPTION", &restart);
                    text += "restart=\"" + EscapeBodyXmlText(restart) + "\" ";
                }
                text += "/>";
            }
            else
                item->get_BodyXML_Option(text);
            SetObjectToMap(kind, schema, name, item.Get());
        }
        out += text;
    }
    return 0;
}

// Reads one kind from the session and writes it, in brief form when mode is not 0. A failure is
// recorded in m_errors and returned, not thrown, so a caller can go on with the next kind.
int CXMLDatabaseInfoBuilder::GetObjectsXmlByKind(int32_t kind, std::string& out, uint8_t mode,
                                                 const std::string& schema, const std::string& name)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetObjectsXmlByKind");
    out.clear();
    // The result when there is no session.
    int result = -4;
    try
    {
        if (m_session)
        {
            IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
            // The flag for bodies is passed just for the full form, since the brief form does not
            // use them.
            result = m_session->get_Objects(kind, "", schema.c_str(), name.c_str(), list.GetAddressOf(),
                                            mode != 0 ? 0 : MVDB_OBJECTS_WITH_BODY);
            if (result >= 0 && result != 300)
            {
                // Success without a list means no objects: the output is empty, and BuildSections
                // still writes the section.
                if (!list)
                    return 0;
                list->Reset();
                return GetObjects(kind, out, list.Get(), mode != 0);
            }
        }
    }
    catch (const ListFailure& failure)
    {
        out.clear();
        // Joins the common path below, so a list that breaks off midway is reported like one that
        // could not be opened. The cleared output keeps partial text out of the document.
        result = failure.code;
    }
    catch (...)
    {
        out.clear();
        AddError("Cannot retrieve list of " + MVDBIdentifierTypeToString(kind) + "s.", "");
        return -1;
    }
    if (result < 0)
        AddError("Cannot retrieve list of " + MVDBIdentifierTypeToString(kind) + "s.", "");
    return result;
}

namespace
{

std::string MappingElement(const SourceTypeRecord& record, int32_t size, int32_t leading, int32_t minScale,
                           int32_t maxScale)
{
    std::string out = "<DataType name=\"" + EscapeBodyXmlText(record.Name) + "\" type=\"" +
                      EscapeBodyXmlText(GetInternalTypeName(record.TypeId)) + "\"";
    // SizeKind decides which attribute carries the size: 0 the length, 1 the precision, and other
    // values write none.
    if (record.SizeKind == 0)
        out += Attribute("length", std::to_string(size));
    else if (record.SizeKind == 1)
        out += Attribute("precision", std::to_string(size));
    if (record.HasLeadingPrecision)
        out += Attribute("leading_precision", std::to_string(leading));
    if (record.HasScale)
    {
        out += Attribute("minScale", std::to_string(minScale));
        out += Attribute("maxScale", std::to_string(maxScale));
    }
    out += Attribute("fixedPrecScale", record.FixedPrecScale ? "Yes" : "No");
    if (record.CreateParams != nullptr && *record.CreateParams != '\0')
        out += Attribute("createParams", record.CreateParams);
    return out + "/>";
}

} // namespace

// Lists what a source type may become in the target product, as a series of DataType elements. The
// return value is that of the version query and does not tell whether a type was found; an empty
// output does.
int CXMLDatabaseInfoBuilder::GetDBMSToDBMSDataTypeMapping(DB_VERSION_INFO target,
                                                          const std::string& sourceName,
                                                          const std::string& canonicalName, int32_t length,
                                                          int32_t precision, int32_t scale, std::string& out)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::GetDBMSToDBMSDataTypeMapping");
    out.clear();
    if (!m_session)
        return -4;
    DB_VERSION_INFO source{};
    const int versionResult = m_session->get_DbmsVersion(&source);
    if (versionResult < 0)
        return versionResult;
    std::vector<const SourceTypeRecord*> records;
    GetSourceTypeRecords(source, sourceName, records);
    // One size serves both properties, so a caller may fill in either length or precision: 0 and
    // 18 give 18.
    const int32_t size = std::max(length, precision);
    const std::string upperName = Upper(sourceName);
    // The record is filled by position, so the order of values must follow the fields of
    // SourceTypeRecord. It and upperName are declared at this level because records and Name just
    // point to them and are used until the end of the method.
    SourceTypeRecord added{1, "", 0, 0, 0, false, 0, 0, false, false, "LENGTH", false};
    if (records.empty())
    {
        // The record of a type the catalog lacks: the canonical type when given, else a text type.
        added.Name = upperName.c_str();
        added.MaxSize = size;
        if (!canonicalName.empty())
        {
            added.TypeId = GetInternalTypeIdByName(canonicalName);
            added.MaxScale = scale;
        }
        records.push_back(&added);
    }
    // A record serves when the size and scale fit within it; synonyms only when the name has
    // nothing else (int4 is a synonym of INT).
    const bool onlySynonyms =
        std::all_of(records.begin(), records.end(), [](const SourceTypeRecord* r) { return r->IsSynonym; });
    for (const SourceTypeRecord* record : records)
    {
        // A MaxSize of 0 or less means no size limit. With a MaxSize of 38, a size of 50 passes
        // the record over and 38 still fits; a scale is compared in the same way, but without an
        // unlimited value.
        if ((record->IsSynonym && !onlySynonyms) || (record->MaxSize > 0 && size > record->MaxSize) ||
            scale > record->MaxScale)
            continue;
        // A caller that gives no size gets the largest the record allows.
        const int32_t used = size > 0 ? size : record->MaxSize;
        const int32_t usedScale = record->HasScale ? scale : record->MaxScale;
        if (record->CreateParams != nullptr && *record->CreateParams != '\0')
        {
            std::vector<const TargetTypeRecord*> targets;
            FindTargetTypes(target, record->TypeId, used, used, usedScale, targets, false);
            for (const TargetTypeRecord* t : targets)
            {
                // The catalog record is shared and constant, so a copy takes the target's name.
                // The type and the kind of size still come from the source record, while the
                // limits written are those of the target.
                SourceTypeRecord shown = *record;
                shown.Name = t->Name;
                out += MappingElement(shown, t->MaxSize, t->MaxLeadingPrecision, t->MinScale, t->MaxScale);
            }
        }
        // The source type's own element follows the targets found for it.
        out += MappingElement(*record, used, record->MaxLeadingPrecision, record->MinScale, usedScale);
    }
    return versionResult;
}

// Appends the sections to m_xml, either from the given lists or by asking the session for the
// kinds in the mask. From a session a section appears just when the kind was read with result 0;
// from lists it appears for each list that is not null, even an empty one.
int CXMLDatabaseInfoBuilder::BuildSections(uint32_t kindMask, IMVDBListT<IMVDBObjectInfo>* const lists[17],
                                           bool fromSession, bool brief)
{
    // Both tables fix the order of sections in the document. This one covers the kinds that Build
    // accepts as lists; the other adds kinds 4, 12, 14, 15 and 16.
    static const int32_t listOrder[] = {0, 2, 6, 7, 8, 9, 5, 3};
    static const int32_t maskOrder[] = {0, 2, 6, 7, 8, 9, 4, 12, 5, 3, 14, 15, 16};
    const int32_t* order = fromSession ? maskOrder : listOrder;
    const size_t count =
        fromSession ? sizeof maskOrder / sizeof maskOrder[0] : sizeof listOrder / sizeof listOrder[0];
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t kind = order[i];
        const std::string section = kSectionElements[kind];
        const std::string snapshot = "str" + section + "Xml";
        ProfilerSaveSnapshot(snapshot.c_str());
        std::string text;
        bool append = false;
        if (fromSession)
        {
            // Bit number kind selects the section: a mask of 5 has bits 0 and 2 set and asks for
            // Tables and Views.
            if ((kindMask & (1u << kind)) != 0 &&
                GetObjectsXmlByKind(kind, text, brief ? 1 : 0, "%", "%") == 0)
            {
                append = true;
                if (kind == 14 || kind == 15 || kind == 16)
                    LogTraceDetailText(text);
            }
        }
        else if (lists[kind] != nullptr)
        {
            lists[kind]->Reset();
            // A ListFailure from here is not caught in this method; it ends the loop and reaches
            // Build, which discards the document.
            GetObjects(kind, text, lists[kind], brief);
            append = true;
        }
        if (append)
            m_xml += "<" + section + ">" + text + "</" + section + ">";
        LogTraceDetailText(ProfilerReportSinceSnapshot(snapshot.c_str()));
    }
    return 0;
}

// Builds the document from lists the caller has already obtained. Lists in the unnamed positions
// are ignored, and one failing list gives up the whole document with -1, while the reason stays in
// m_errors.
int CXMLDatabaseInfoBuilder::Build(IMVDBListT<IMVDBObjectInfo>* tables, IMVDBListT<IMVDBObjectInfo>* views,
                                   IMVDBListT<IMVDBObjectInfo>* procedures,
                                   IMVDBListT<IMVDBObjectInfo>* functions,
                                   IMVDBListT<IMVDBObjectInfo>* triggers,
                                   IMVDBListT<IMVDBObjectInfo>* packages, IMVDBListT<IMVDBObjectInfo>*,
                                   IMVDBListT<IMVDBObjectInfo>* sequences, IMVDBListT<IMVDBObjectInfo>*,
                                   IMVDBListT<IMVDBObjectInfo>* synonyms, IMVDBListT<IMVDBObjectInfo>*,
                                   IMVDBListT<IMVDBObjectInfo>*, bool brief)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::Build");
    IMVDBListT<IMVDBObjectInfo>* lists[17] = {};
    // The position in the array is the object kind, which does not follow the order of the
    // parameters. Positions left null give no section.
    lists[0] = tables;
    lists[2] = views;
    lists[6] = procedures;
    lists[7] = functions;
    lists[8] = triggers;
    lists[9] = packages;
    lists[5] = sequences;
    lists[3] = synonyms;
    InitObjectsMaps();
    // Must be opened before the general information and the data types are read, because errors
    // met there are appended to it.
    m_errors = "<Errors>";
    std::string general, types;
    GetGeneralInfo(general);
    GetDataTypes(types);
    m_xml = "<DatabaseInfo " + general + "><DataTypes>" + types + "</DataTypes>";
    try
    {
        BuildSections(0, lists, false, brief);
    }
    catch (const ListFailure& failure)
    {
        // A failed list leaves no document behind: an unterminated one must reach no reader.
        m_errors += FailureElement(failure.code, "Cannot retrieve list of " +
                                                     MVDBIdentifierTypeToString(failure.kind) + "s.");
        m_xml.clear();
        m_errors += "</Errors>";
        return -1;
    }
    catch (...)
    {
        m_errors += FailureElement(-1, "Cannot build the database structure document.");
        m_xml.clear();
        m_errors += "</Errors>";
        return -1;
    }
    m_xml += "</DatabaseInfo>";
    m_errors += "</Errors>";
    return 0;
}

// Builds the document from the session. A kind that fails does not stop the run:
// GetObjectsXmlByKind records the error, the section is left out, and the result is still 0.
// Callers therefore have to look at the errors to know whether the document is complete.
int CXMLDatabaseInfoBuilder::Build(uint32_t kindMask, bool brief)
{
    MV_PROFILE_SCOPE("CXMLDatabaseInfoBuilder::Build");
    InitObjectsMaps();
    m_errors = "<Errors>";
    if (!m_session)
    {
        m_xml.clear();
        m_errors += "</Errors>";
        return -1;
    }
    std::string general, types;
    GetGeneralInfo(general);
    ProfilerSaveSnapshot("strDataTypesXml");
    GetDataTypes(types);
    LogTraceDetailText(ProfilerReportSinceSnapshot("strDataTypesXml"));
    m_xml = "<DatabaseInfo " + general + "><DataTypes>" + types + "</DataTypes>";
    try
    {
        // BuildSections does not look at the lists when it reads from the session, so an array of
        // nulls is enough.
        IMVDBListT<IMVDBObjectInfo>* none[17] = {};
        BuildSections(kindMask, none, true, brief);
    }
    catch (...)
    {
        m_errors += FailureElement(-1, "Cannot build the database structure document.");
        m_xml.clear();
        m_errors += "</Errors>";
        return -1;
    }
    m_xml += "</DatabaseInfo>";
    m_errors += "</Errors>";
    return 0;
}

// Finds an object entered by the latest Build; nothing is loaded here. Kinds outside 0 to 16 and
// unknown names give null.
IMVDBObjectInfo* CXMLDatabaseInfoBuilder::GetObjectFromMap(int32_t kind, const std::string& schema,
                                                           const std::string& name)
{
    if (kind < 0 || kind >= 17)
        return nullptr;
    const auto found = m_objectMaps[kind].find("[" + schema + "].[" + name + "]");
    if (found == m_objectMaps[kind].end() || !found->second)
        return nullptr;
    IMVDBObjectInfo* object = found->second.Get();
    // The returned pointer carries a reference of its own, which the caller has to release.
    object->AddRef();
    return object;
}

// On entry the pointer must be null or hold a reference, because a held one is released before it
// is overwritten. When nothing is found it is set to null and the result is -1.
int CXMLDatabaseInfoBuilder::GetObjectByName(IMVDBObjectInfo** object, int32_t kind,
                                             const std::string& schema, const std::string& name)
{
    if (object == nullptr)
        return -1;
    if (*object != nullptr)
        (*object)->Release();
    *object = GetObjectFromMap(kind, schema, name);
    return *object != nullptr ? 0 : -1;
}

// Replaces the document with the stored body of one object from the latest Build. The result is 0
// even when the object is unknown or has no BodyXML; the document is then empty.
int CXMLDatabaseInfoBuilder::BuildObjectBody(int32_t kind, const std::string& schema, const std::string& name)
{
    try
    {
        m_errors = "<Errors>";
        m_xml.clear();
        IMVDBPtr<IMVDBObjectInfo> object;
        if (GetObjectByName(object.GetAddressOf(), kind, schema, name) == 0)
        {
            std::string body;
            if (::GetParam(object.Get(), "BodyXML", &body))
                m_xml += body;
        }
        m_errors += "</Errors>";
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

int CXMLDatabaseInfoBuilder::BuildTableColumns(const std::string& schema, const std::string& name)
{
    IMVDBPtr<IMVDBObjectInfo> table;
    // The table must have been entered by an earlier Build. If it is not found, the method returns
    // before touching m_xml or m_errors, so their former contents remain.
    if (GetObjectByName(table.GetAddressOf(), 0, schema, name) != 0)
        return -1;
    m_errors.clear();
    // The Columns section becomes the entire content of m_xml, without a DatabaseInfo root.
    // Likewise m_errors starts empty here, without the enclosing Errors element that the other
    // methods write.
    return BuildTable(table.Get(), m_xml, 17, &CXMLDatabaseInfoBuilder::GetTableColumn);
}
