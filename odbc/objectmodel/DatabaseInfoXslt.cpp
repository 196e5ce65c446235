// The functions of the extension object "urn:DatabaseInfo", registered by name from one table.
// Object arguments are ObjectIDs as texts; an empty or unknown id leaves everything unchanged.
#include "DatabaseInfoXslt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "CMVDBUnknownList.h"
#include "CRegex.h"
#include "DbmsCatalog.h"
#include "ObjectKinds.h"

namespace
{

using xml::XsltKind;
using xml::XsltValue;
// The common signature of the table's functions. They index args without checking its size, so a
// caller must pass at least as many values as the function's table entry lists.
typedef XsltValue (*DatabaseInfoFunction)(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args);

// The registered object of an id text; null for an empty, malformed or unknown id.
IMVDBPtr<IMVDBObjectInfo> FindObject(IMVDBDatabaseInfo2* info, const std::string& idText)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    if (info == nullptr || idText.empty())
        return object;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good id look bad.
    errno = 0;
    char* end = nullptr;
    const long id = std::strtol(idText.c_str(), &end, 10);
    // The whole text must be one number that fits 32 bits: "12" passes, while "12x" stops at the x
    // and "abc" consumes nothing. The explicit range test matters where long has 64 bits and
    // strtol itself would not overflow.
    if (errno != 0 || end == idText.c_str() || *end != '\0' || id < INT32_MIN || id > INT32_MAX)
        return object;
    IMVDBObjectInfo* found = nullptr;
    if (info->get_ObjectId(static_cast<int32_t>(id), &found) == 0)
        object.Attach(found);
    return object;
}

// AddDepend(id1, id2, level): object id1 depends on object id2 with that level.
XsltValue AddDepend(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    IMVDBPtr<IMVDBObjectInfo> other = FindObject(info, args[1].Text);
    // The range test has to come before the cast, since converting a double outside the integer
    // range is undefined. A fraction is cut off, so 2.7 is recorded as level 2.
    const double level = args[2].Number;
    // A level that is not a number in range (NaN from a bad text) records nothing.
    if (object && other && level >= INT32_MIN && level <= INT32_MAX)
        object->AddDepend(other.Get(), static_cast<int32_t>(level));
    return XsltValue::FromString("");
}

// SetOption(id, name, value): writes an option of the object as text.
XsltValue SetOption(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    // An empty name is skipped, but an empty value is still written. The table registers this
    // function as "SetColumnOption" too.
    if (object && !args[1].Text.empty())
        ::SetOption<std::string>(object.Get(), args[1].Text, &args[2].Text);
    return XsltValue::FromString("");
}

std::string ObjectIdText(IMVDBObjectInfo* object)
{
    // The id stays 0 if the parameter cannot be read, so the result is always a valid integer
    // text. The callers that feed it to std::stoi rely on that.
    int32_t id = 0;
    ::GetParam(object, "ObjectID", &id);
    return std::to_string(id);
}

std::string XmlNameOf(IMVDBObjectInfo* object)
{
    std::string name;
    ::GetParam(object, "XMLName", &name);
    return name;
}

std::string AttributeOf(IMVDBObjectInfo* object, const char* name)
{
    const MVDBAttributeMap* attributes = object->get_Attributes();
    const auto found = attributes->find(name);
    return found != attributes->end() ? found->second : std::string();
}

// The kind of a script object's type name; plain objects for names that are no kind.
int32_t KindOfTypeName(const std::string& type)
{
    const int32_t kind = MVDBIdentifierStringToType(type.c_str());
    // Negative kinds, 0 and 17 all become 28. Creating, caching and looking up objects go through
    // this one mapping, so a type name without a kind of its own ends up under the same kind in
    // each of them.
    return kind < 0 || kind == 0 || kind == 17 ? 28 : kind;
}

// CreateScriptObject(type): a new object of that type name; its ObjectID.
XsltValue CreateScriptObject(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = DatabaseInfoNewScriptObject(info, args[0].Text);
    // A failed creation gives an empty text. FindObject turns that into a null object, so a
    // stylesheet that passes the result on to the other functions changes nothing.
    return XsltValue::FromString(object ? ObjectIdText(object.Get()) : std::string());
}

// AddScriptToTable(table, script): the script becomes a child of the table's one "SqlScripts" child.
XsltValue AddScriptToTable(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> table = FindObject(info, args[0].Text);
    IMVDBPtr<IMVDBObjectInfo> script = FindObject(info, args[1].Text);
    // Either pointer may be null here, because DatabaseInfoAddScriptToTable tests them and then
    // does nothing.
    DatabaseInfoAddScriptToTable(info, table.Get(), script.Get());
    return XsltValue::FromString("");
}

// AddAtribute(id, name, value).
XsltValue AddAtribute(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    if (object && !args[1].Text.empty())
        object->SetAttribute(args[1].Text.c_str(), args[2].Text.c_str());
    return XsltValue::FromString("");
}

// AddChildObject(parent, child).
XsltValue AddChildObject(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> parent = FindObject(info, args[0].Text);
    IMVDBPtr<IMVDBObjectInfo> child = FindObject(info, args[1].Text);
    // Children are recorded by ObjectID and not by pointer, so both objects must be found through
    // the info first.
    if (parent && child)
        parent->AddChildObject(std::stoi(ObjectIdText(child.Get())));
    return XsltValue::FromString("");
}

// GetObjectFromCache(type, schema, name): the cached object's ObjectID, or -1.
XsltValue GetObjectFromCache(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    // The key has to match the one AddObjectsToCache stores under: the kind from KindOfTypeName,
    // an empty second argument, then schema and name.
    if (info != nullptr &&
        info->GetCachedObjects(KindOfTypeName(args[0].Text), "", args[1].Text.c_str(), args[2].Text.c_str(),
                               cached.GetAddressOf(), 0) == 0 &&
        cached)
    {
        IMVDBPtr<IMVDBUnknown> item;
        IMVDBPtr<IMVDBObjectInfo> object;
        // Only the first item of the cached list is looked at. An empty list, or a first item that
        // is no object info, falls through to "-1".
        if (cached->get_Next(item.GetAddressOf()) == 0 && item &&
            item->QueryInterface(IMVDBObjectInfo::GetIDI(), object.GetVoidAddressOf()) == 0)
            return XsltValue::FromString(ObjectIdText(object.Get()));
    }
    return XsltValue::FromString("-1");
}

// AddObjectsToCache(id): caches the object under its type, "schema" and "object" attributes.
XsltValue AddObjectsToCache(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    if (!object)
        return XsltValue::FromString("");
    // The cache takes lists, so the single object is wrapped in a list of one. GetObjectFromCache
    // reads it back as the first item.
    IMVDBPtr<CMVDBUnknownList> list(new CMVDBUnknownList());
    list->Add(object.Get());
    // The type is read back from "XMLName", which DatabaseInfoNewScriptObject sets to the
    // requested type name. Attributes that are missing give empty texts, so the "schema" and
    // "object" attributes should be set before this call, or the object is filed under empty
    // names.
    info->AddObjectsToCache(KindOfTypeName(XmlNameOf(object.Get())), "",
                            AttributeOf(object.Get(), "schema").c_str(),
                            AttributeOf(object.Get(), "object").c_str(), list.Get());
    return XsltValue::FromString("");
}

// GetSourceDatabase(): the code name of the source product ("ORA", "MSSQL", "POSTGRESQL", ...).
XsltValue GetSourceDatabase(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>&)
{
    return XsltValue::FromString(DatabaseInfoSourceName(info));
}

// Holds the one normalizer shared by every info in the process. It is returned by reference so
// that SetDatabaseInfoIdentifierNormalizer can assign it, and it stays null until then. The static
// inside the function is ready at first use, whatever the order in which other static objects are
// initialised.
MVDBIdentifierNormalizer& Normalizer()
{
    static MVDBIdentifierNormalizer normalizer = nullptr;
    return normalizer;
}

// NormalizeIdentifier(name): the name as the source stores it (quotes removed, case folded where
// the product folds); unchanged without a normalizer.
XsltValue NormalizeIdentifier(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    return XsltValue::FromString(DatabaseInfoNormalizedName(info, args[0].Text));
}

// Turns the flags argument into an inline option group in front of the pattern. Only i, m, s and x
// are kept: flags "gi" with pattern "a+" give "(?i)a+", and flags "g" alone leave the pattern as
// it is.
std::string RegexPattern(const std::string& pattern, const std::string& flags)
{
    std::string options;
    for (const char flag : flags)
        if (flag == 'i' || flag == 'm' || flag == 's' || flag == 'x')
            options += flag;
    return options.empty() ? pattern : "(?" + options + ")" + pattern;
}

// RegExpTest(text, pattern, flags).
XsltValue RegExpTest(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    return XsltValue::FromBoolean(DatabaseInfoRegexTest(args[0].Text, args[1].Text, args[2].Text));
}

// Escapes what would break an attribute value in double quotes. The characters > and ' may stand
// there unescaped, so they pass through.
std::string XmlAttributeText(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// RegExp2Nodeset(text, pattern, flags): every match as "Items/Item/@res0".
XsltValue RegExp2Nodeset(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    // For the text "a1b2" and the pattern "[0-9]" the document is <Items><Item res0="1"/><Item
    // res0="2"/></Items>. Without a match it is an empty Items element, so the stylesheet can
    // still walk it.
    std::string xml = "<Items>";
    for (const std::string& match : DatabaseInfoRegexMatches(args[0].Text, args[1].Text, args[2].Text))
        xml += "<Item res0=\"" + XmlAttributeText(match) + "\"/>";
    xml += "</Items>";
    return XsltValue::FromXml(xml);
}

// MakeUpper(text).
XsltValue MakeUpper(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    // Only the ASCII letters a to z change. The bytes of multi-byte UTF-8 characters lie outside
    // that range and stay intact, and the result does not depend on the locale.
    std::string text = args[0].Text;
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return XsltValue::FromString(text);
}

// replace(text, what, by): every occurrence.
XsltValue Replace(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    std::string text = args[0].Text;
    const std::string& what = args[1].Text;
    // An empty search text is found at every position, so the loop below would not come to an end.
    if (what.empty())
        return XsltValue::FromString(text);
    // The search goes on behind the inserted text, so a replacement that contains the search text
    // is not replaced again. With "aa", "a" and "ab" the text becomes "aba", the next search
    // starts at 2, and the result is "abab".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + args[2].Text.size()))
        text.replace(at, what.size(), args[2].Text);
    return XsltValue::FromString(text);
}

// ---- Functions of the dependency stylesheet ----

XsltValue Text(std::string text)
{
    return XsltValue::FromString(std::move(text));
}

// Reads an option as text and answers empty for a null object, an empty name, an option that is
// not set or a failed read. Callers can therefore pass the result of FindObject without testing
// it.
std::string OptionText(IMVDBObjectInfo* object, const std::string& name)
{
    std::string text;
    if (object == nullptr || name.empty())
        return text;
    // The body is asked for through get_BodyXML and not through the option store, so that the
    // object's own implementation decides what it returns. Only negative results count as
    // failures.
    if (name == "BodyXML")
    {
        if (object->get_BodyXML(text) < 0)
            text.clear();
        return text;
    }
    if (object->HasOption(name.c_str()) && !::GetOption<std::string>(object, name, &text))
        text.clear();
    return text;
}

// GetOption(id, name), GetColumnOption(id, name), GetTableOption(id, name): the option as text.
XsltValue GetObjectOption(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    // One function serves "GetOption", "GetColumnOption" and "GetTableOption"; columns and tables
    // are found by ObjectID like other objects.
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    return Text(OptionText(object.Get(), args[1].Text));
}

// GetAtribute(id, name): the attribute, or empty.
XsltValue GetAtribute(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    return Text(object ? AttributeOf(object.Get(), args[1].Text.c_str()) : std::string());
}

// GetDatabaseParamValue(name): the run option as text, empty when it is not set.
XsltValue GetDatabaseParamValue(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    std::string text;
    // HasOption is asked first, so GetParam runs only for an option that is set. The clear drops
    // whatever a failed read may have left in the text.
    if (info == nullptr || args[0].Text.empty() || !info->HasOption(args[0].Text.c_str()) ||
        !::GetParam(info, args[0].Text, &text))
        text.clear();
    return Text(text);
}

// SetDatabaseParamValue(name, value).
XsltValue SetDatabaseParamValue(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    // An empty value is written as well, so the option is then set to an empty text and not
    // removed.
    if (info != nullptr && !args[0].Text.empty())
        ::SetParam(info, args[0].Text, &args[1].Text);
    return Text("");
}

// GetDestDatabase(): the code name of the run option TARGET_DB (a code or product name), else of
// the target the session was made for ("targetDbmsName"), else of the source.
XsltValue GetDestDatabase(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    std::string target;
    // The order of the names is the order of precedence: "targetDbmsName" is read only while the
    // target is still empty, which also covers a TARGET_DB that is set to an empty text.
    for (const char* name : {"TARGET_DB", "targetDbmsName"})
        if (target.empty() && info != nullptr && info->HasOption(name))
            ::GetParam(info, name, &target);
    if (target.empty())
        return GetSourceDatabase(info, args);
    const CDbmsCatalog& catalog = GetDbmsCatalog();
    // The first entry whose code, product or display name equals the target wins, without regard
    // to case. The answer is always the entry's code name, so stylesheets can compare it with
    // GetSourceDatabase.
    for (size_t i = 0; i < catalog.GetCount(); ++i)
    {
        const DbmsCatalogEntry& entry = catalog.GetEntry(i);
        if (strcasecmp(entry.codeName.c_str(), target.c_str()) == 0 ||
            strcasecmp(entry.productName.c_str(), target.c_str()) == 0 ||
            strcasecmp(entry.displayName.c_str(), target.c_str()) == 0)
            return Text(entry.codeName);
    }
    // A target the catalogue does not know is handed back exactly as it was set.
    return Text(target);
}

// GetSourceDatabaseFull(): the source's product name in the DBMS catalogue.
XsltValue GetSourceDatabaseFull(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>&)
{
    DB_VERSION_INFO version;
    if (info == nullptr || info->get_DbmsVersion(&version) < 0)
        return Text("");
    return Text(GetDbmsProductName(version));
}

// The identifier quote of the source: the session's, else by product.
std::string QuoteOf(IMVDBDatabaseInfo2* info)
{
    std::string quote;
    // The session's quote counts only if it is one character other than a blank; in ODBC a blank
    // means that the source does not quote identifiers. In all other cases the product decides:
    // type 4 takes the backtick, the rest the double quote. The result is therefore always a
    // single character, which Quoted and IsDelimitedName rely on.
    if (info != nullptr && info->GetIdentifierQuoteText(quote) >= 0 && quote.size() == 1 && quote != " ")
        return quote;
    DB_VERSION_INFO version;
    if (info != nullptr && info->get_DbmsVersion(&version) >= 0 && version.primary.DbmsType == 4)
        return "`";
    return "\"";
}

std::string Quoted(const std::string& name, const std::string& quote)
{
    // A quote character inside the name is doubled, so it cannot end the identifier early: a"b
    // with the double quote becomes "a""b". DottedParts undoes this.
    std::string out = quote;
    for (const char c : name)
    {
        out += c;
        if (std::string(1, c) == quote)
            out += c;
    }
    return out + quote;
}

// PrepareObjectName(name, kind): the name delimited as the source writes it in a statement;
// empty stays empty.
XsltValue PrepareObjectName(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    return Text(args[0].Text.empty() ? std::string() : Quoted(args[0].Text, QuoteOf(info)));
}

// The parts of a dotted source name, delimiters ("", `` or []) removed and doubled ones undone.
std::vector<std::string> DottedParts(const std::string& text)
{
    // The list starts with one empty part, so even an empty text gives one part and callers may
    // use back() without a test. As an example, [dbo].[my]]t] gives the parts dbo and my]t.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '`' || c == '[')
        {
            // An opening bracket is closed by a different character, while the two quote
            // characters close themselves. Up to that character everything is copied, so dots and
            // blanks inside delimiters belong to the name. A delimiter that is never closed takes
            // the rest of the text.
            const char close = c == '[' ? ']' : c;
            for (++i; i < text.size(); ++i)
            {
                if (text[i] == close)
                {
                    // Two closing delimiters in a row stand for one character of the name. The
                    // extra step passes over the second, so that it is not taken for the end.
                    if (i + 1 < text.size() && text[i + 1] == close)
                    {
                        parts.back() += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                parts.back() += text[i];
            }
        }
        else if (c == '.')
            parts.emplace_back();
        else if (c != ' ' && c != '\t')
            parts.back() += c;
    }
    return parts;
}

// GetSchemaFromDotNameSource(name): the part before the object name, or empty.
XsltValue GetSchemaFromDotNameSource(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    const std::vector<std::string> parts = DottedParts(args[0].Text);
    // Only the part directly before the last counts: "db.dbo.t" gives "dbo", and "t" alone gives
    // an empty text.
    return Text(parts.size() > 1 ? parts[parts.size() - 2] : std::string());
}

// GetObjectFromDotNameSource(name): the last part.
XsltValue GetObjectFromDotNameSource(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    return Text(DottedParts(args[0].Text).back());
}

// The text of the Body element of a body XML (the text itself when it is no XML).
std::string BodyOfXml(const std::string& xml)
{
    const size_t open = xml.find("<Body");
    if (xml.empty() || xml[0] != '<')
        return xml;
    // A position that was not found is carried on as npos through both steps, so the one test
    // below covers a missing Body tag, a tag without its end and a missing end tag.
    const size_t start = open == std::string::npos ? open : xml.find('>', open);
    const size_t end = start == std::string::npos ? start : xml.find("</Body>", start);
    // The start is usable only once the end was found, hence the order of the two tests. The
    // character before > tells a self-closing Body element, which has no text.
    if (end == std::string::npos || xml[start - 1] == '/')
        return std::string();
    std::string text;
    const std::string raw = xml.substr(start + 1, end - start - 1);
    // The text is decoded in a single pass, so decoded characters are not looked at again:
    // "&amp;lt;" becomes "&lt;" and not "<". Entities outside this list, and markup inside the
    // body, are copied as they stand.
    for (size_t i = 0; i < raw.size(); ++i)
    {
        static const std::pair<const char*, char> entities[] = {
            {"&lt;", '<'},   {"&gt;", '>'},   {"&quot;", '"'}, {"&apos;", '\''},
            {"&#10;", '\n'}, {"&#13;", '\r'}, {"&amp;", '&'}};
        bool replaced = false;
        for (const auto& entity : entities)
            if (raw.compare(i, std::strlen(entity.first), entity.first) == 0)
            {
                text += entity.second;
                // The loop adds one more step itself, so only the rest of the entity is skipped
                // here.
                i += std::strlen(entity.first) - 1;
                replaced = true;
                break;
            }
        if (!replaced)
            text += raw[i];
    }
    return text;
}

// GetObjectBody(kind, schema, name): the body text of the source object (names as prepared or
// plain), empty when it is not found.
XsltValue GetObjectBody(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    // Schema and name go through DottedParts, so that names delimited by PrepareObjectName lose
    // their quotes before the lookup. Only the last part of each is used: "db.dbo" as schema
    // searches in dbo.
    const std::vector<std::string> schema = DottedParts(args[1].Text);
    const std::vector<std::string> name = DottedParts(args[2].Text);
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    IMVDBPtr<IMVDBObjectInfo> object;
    std::string body;
    if (info != nullptr &&
        info->get_Objects(KindOfTypeName(args[0].Text), "", schema.back().c_str(), name.back().c_str(),
                          list.GetAddressOf(), 0) == 0 &&
        list && list->get_Next(object.GetAddressOf()) == 0 && object)
    {
        // The "Body" option comes first, and the body XML is decoded only when that is empty. If
        // the lookup gives several objects, the first one is used.
        body = OptionText(object.Get(), "Body");
        if (body.empty())
            body = BodyOfXml(OptionText(object.Get(), "BodyXML"));
    }
    return Text(body);
}

// Whether text is one or more delimited identifiers joined by dots (what PrepareObjectName gives).
bool IsDelimitedName(const std::string& text, const std::string& quote)
{
    // Each round of the loop reads one delimited identifier and then needs either the end of the
    // text or a dot. With the double quote, "s"."t" is accepted, while s.t, "s" "t" and "s"x are
    // refused.
    size_t i = 0;
    const char q = quote.empty() ? '"' : quote[0];
    while (i < text.size())
    {
        if (text[i] != q)
            return false;
        for (++i;; ++i)
        {
            if (i >= text.size())
                return false;
            if (text[i] == q)
            {
                // A doubled quote belongs to the name, so reading goes on; a single one closes the
                // identifier.
                if (i + 1 < text.size() && text[i + 1] == q)
                {
                    ++i;
                    continue;
                }
                break;
            }
        }
        ++i;
        if (i == text.size())
            return true;
        if (text[i] != '.')
            return false;
        ++i;
    }
    // Reached for an empty text and for one that ends in a dot, since both leave no identifier to
    // read.
    return false;
}

// GetIdentityMaxColumnValue(table, column): "<Result><Row ident=.../></Result>" with the column's
// highest value; names must come delimited (PrepareObjectName), else nothing is run.
XsltValue GetIdentityMaxColumnValue(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    // This is the quote PrepareObjectName uses, so names that come from it for the same info pass
    // the check below.
    const std::string quote = QuoteOf(info);
    std::string result;
    // The order of the conditions matters: the names are checked before the statement is built and
    // run. A table "s"."t" and a column "id" give: select max("id") as ident from "s"."t".
    if (info == nullptr || !IsDelimitedName(args[0].Text, quote) || !IsDelimitedName(args[1].Text, quote) ||
        info->ExecuteDatabaseQueryCached(
            ("select max(" + args[1].Text + ") as ident from " + args[0].Text).c_str(), result, false) < 0)
        return Text("<Result/>");
    // The result is XML as a string, not a node set. A stylesheet that wants to select from it
    // passes it through the NodeSet function.
    return Text(result);
}

// GetDiffData(table, refTable, column, refColumn): the differing values; only SQL Server's query
// set has that query, so every product here answers no rows.
XsltValue GetDiffData(IMVDBDatabaseInfo2*, const std::vector<XsltValue>&)
{
    return Text("<Result/>");
}

// AddDataCorelation(column, cur, ref): the pair joins the column's option "DataCorelation".
XsltValue AddDataCorelation(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> column = FindObject(info, args[0].Text);
    if (!column)
        return Text("");
    // New rows are appended to the text already stored, so the option holds a row of Row elements
    // without a common root. Calling this twice with the same pair stores the pair twice.
    std::string rows = OptionText(column.Get(), "DataCorelation");
    rows += "<Row cur=\"" + XmlAttributeText(args[1].Text) + "\" ref=\"" + XmlAttributeText(args[2].Text) +
            "\"/>";
    ::SetOption<std::string>(column.Get(), "DataCorelation", &rows);
    return Text("");
}

// SetDatatypeInfo(refColumn, column): the column's data type records the referenced column's
// ("ReferencedDataType") and takes its "TargetDataType" when that is set.
XsltValue SetDatatypeInfo(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> refObject = FindObject(info, args[0].Text);
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[1].Text);
    IMVDBPtr<IMVDBColumnInfo> refColumn, column;
    // Both ids must belong to objects that offer the column interface. The tests run from left to
    // right, so no pointer is used before it is known to be set, and any failure leaves both
    // columns as they were.
    if (!refObject || !object ||
        refObject->QueryInterface(IMVDBColumnInfo::GetIDI(), refColumn.GetVoidAddressOf()) < 0 ||
        !refColumn || object->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) < 0 ||
        !column)
        return Text("");
    IMVDBPtr<IMVDBDataTypeInfo> refType, type;
    if (refColumn->get_DataTypeInfo(refType.GetAddressOf()) < 0 || !refType ||
        column->get_DataTypeInfo(type.GetAddressOf()) < 0 || !type)
        return Text("");
    // The link is kept as the ObjectID text of the referenced data type, not that of its column.
    const std::string refId = ObjectIdText(refType.Get());
    ::SetOption<std::string>(type.Get(), "ReferencedDataType", &refId);
    const std::string target = OptionText(refType.Get(), "TargetDataType");
    // Without a target type on the referenced side, a "TargetDataType" the column already has
    // stays in place.
    if (!target.empty())
        ::SetOption<std::string>(type.Get(), "TargetDataType", &target);
    return Text("");
}

// SaveNode(node, id): keeps the node's XML under the object for later runs.
XsltValue SaveNode(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[1].Text);
    // Of several nodes only the first is kept, and it replaces the one saved before. An empty node
    // set leaves the saved node as it is.
    if (object && !args[0].Nodes.empty())
        ::SetOption<std::string>(object.Get(), "DependNode", &args[0].Nodes.front());
    return Text("");
}

// RestoreNode(id): the saved node as a document; an empty document element when none is saved.
XsltValue RestoreNode(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    // An unknown id also ends up here as an empty text, because OptionText accepts the null
    // object.
    const std::string saved = OptionText(object.Get(), "DependNode");
    return XsltValue::FromXml(saved.empty() ? "<Saved/>" : saved);
}

// NodeSet(text): the XML text as a document; an empty set when it does not parse.
XsltValue NodeSet(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    return XsltValue::FromXml(args[0].Text);
}

// Holds the process-wide parser in the same way as Normalizer, null until
// SetDatabaseInfoObjectParser is called.
MVDBObjectParser& ObjectParser()
{
    static MVDBObjectParser parser = nullptr;
    return parser;
}

// ParseObject(text, product): the parse tree of the text by the product's parser.
XsltValue ParseObject(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    const MVDBObjectParser parser = ObjectParser();
    std::string tree;
    // A missing parser, a negative result and an empty tree all lead to the same Error document.
    // Text that a parser wrote before it failed is dropped, so the stylesheet gets no partial
    // tree.
    if (parser == nullptr || parser(args[0].Text, args[1].Text, tree) < 0 || tree.empty())
        tree = "<Error>No parser</Error>";
    return XsltValue::FromXml(tree);
}

// AddIdentifierTarget(kind, qualifier, schema, name, second qualifier, target): the info's result.
XsltValue AddIdentifierTarget(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    if (info == nullptr)
        return XsltValue::FromNumber(-1);
    // The kind is passed on as MVDBIdentifierStringToType returns it, without the fallback to 28
    // that KindOfTypeName makes, so the info sees whether the name was a known kind.
    return XsltValue::FromNumber(info->AddIdentifierTarget(
        MVDBIdentifierStringToType(args[0].Text.c_str()), args[1].Text.c_str(), args[2].Text.c_str(),
        args[3].Text.c_str(), args[4].Text.c_str(), args[5].Text.c_str()));
}

// AddIdentifierType(name, type): 0 added, -1 when the name has a type already.
XsltValue AddIdentifierType(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    if (info == nullptr)
        return XsltValue::FromNumber(-1);
    return XsltValue::FromNumber(info->AddIdentifierType(args[0].Text.c_str(), args[1].Text.c_str()));
}

// Holds the process-wide type mapper, null until SetDatabaseInfoTypeMapper is called.
MVDBTypeMapper& TypeMapper()
{
    static MVDBTypeMapper mapper = nullptr;
    return mapper;
}

// One body for the three data type functions of the table. The template argument tells the mapper
// which one was called: 0 for GetDBMSToDBMS, 1 for GetDefDBMSToDBMS and 2 for
// GetDBMSToDBMSDataTypeMappingRange. Being a template argument, it lets each instance fit the
// plain function pointer of the table.
template <int Function> XsltValue MapDataType(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    const MVDBTypeMapper mapper = TypeMapper();
    if (mapper != nullptr)
        return mapper(info, Function, args);
    // Without a mapper, function 2 answers an empty text, while the other two answer a document
    // with an Error element.
    return Function == 2 ? XsltValue::FromString("") : XsltValue::FromXml("<Error></Error>");
}

// Ties the name a stylesheet calls to the kinds of its arguments, in call order, and to the
// function that runs.
struct FunctionEntry
{
    const char* Name;
    std::vector<XsltKind> Arguments;
    DatabaseInfoFunction Call;
};

// Every function of the extension object; names are matched without regard to case.
const std::vector<FunctionEntry>& FunctionTable()
{
    // Built once at the first call and shared by all extension objects. The kinds must agree with
    // the member each function reads: a Number for the level of AddDepend, a NodeSet for the first
    // argument of SaveNode, and Text in the String positions. A function becomes callable from a
    // stylesheet only through a row here, and one function may have several rows under different
    // names.
    static const std::vector<FunctionEntry> table = {
        {"AddDepend", {XsltKind::String, XsltKind::String, XsltKind::Number}, &AddDepend},
        {"SetOption", {XsltKind::String, XsltKind::String, XsltKind::String}, &SetOption},
        {"CreateScriptObject", {XsltKind::String}, &CreateScriptObject},
        {"AddScriptToTable", {XsltKind::String, XsltKind::String}, &AddScriptToTable},
        {"AddAtribute", {XsltKind::String, XsltKind::String, XsltKind::String}, &AddAtribute},
        {"AddChildObject", {XsltKind::String, XsltKind::String}, &AddChildObject},
        {"GetObjectFromCache", {XsltKind::String, XsltKind::String, XsltKind::String}, &GetObjectFromCache},
        {"AddObjectsToCache", {XsltKind::String}, &AddObjectsToCache},
        {"GetSourceDatabase", {}, &GetSourceDatabase},
        {"NormalizeIdentifier", {XsltKind::String}, &NormalizeIdentifier},
        {"RegExpTest", {XsltKind::String, XsltKind::String, XsltKind::String}, &RegExpTest},
        {"RegExp2Nodeset", {XsltKind::String, XsltKind::String, XsltKind::String}, &RegExp2Nodeset},
        {"MakeUpper", {XsltKind::String}, &MakeUpper},
        {"replace", {XsltKind::String, XsltKind::String, XsltKind::String}, &Replace},
        {"GetDatabaseParamValue", {XsltKind::String}, &GetDatabaseParamValue},
        {"SetDatabaseParamValue", {XsltKind::String, XsltKind::String}, &SetDatabaseParamValue},
        {"GetDestDatabase", {}, &GetDestDatabase},
        {"GetSourceDatabaseFull", {}, &GetSourceDatabaseFull},
        {"GetOption", {XsltKind::String, XsltKind::String}, &GetObjectOption},
        {"SetColumnOption", {XsltKind::String, XsltKind::String, XsltKind::String}, &SetOption},
        {"GetColumnOption", {XsltKind::String, XsltKind::String}, &GetObjectOption},
        {"GetTableOption", {XsltKind::String, XsltKind::String}, &GetObjectOption},
        {"GetAtribute", {XsltKind::String, XsltKind::String}, &GetAtribute},
        {"PrepareObjectName", {XsltKind::String, XsltKind::String}, &PrepareObjectName},
        {"GetSchemaFromDotNameSource", {XsltKind::String}, &GetSchemaFromDotNameSource},
        {"GetObjectFromDotNameSource", {XsltKind::String}, &GetObjectFromDotNameSource},
        {"GetObjectBody", {XsltKind::String, XsltKind::String, XsltKind::String}, &GetObjectBody},
        {"GetIdentityMaxColumnValue", {XsltKind::String, XsltKind::String}, &GetIdentityMaxColumnValue},
        {"GetDiffData",
         {XsltKind::String, XsltKind::String, XsltKind::String, XsltKind::String},
         &GetDiffData},
        {"AddDataCorelation", {XsltKind::String, XsltKind::String, XsltKind::String}, &AddDataCorelation},
        {"SetDatatypeInfo", {XsltKind::String, XsltKind::String}, &SetDatatypeInfo},
        {"SaveNode", {XsltKind::NodeSet, XsltKind::String}, &SaveNode},
        {"RestoreNode", {XsltKind::String}, &RestoreNode},
        {"NodeSet", {XsltKind::String}, &NodeSet},
        {"ParseObject", {XsltKind::String, XsltKind::String}, &ParseObject},
        {"GetDBMSToDBMS",
         {XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::String,
          XsltKind::String, XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::Number,
          XsltKind::Number, XsltKind::String, XsltKind::Number, XsltKind::Number, XsltKind::Number,
          XsltKind::Number, XsltKind::Number, XsltKind::String, XsltKind::Number},
         &MapDataType<0>},
        {"GetDefDBMSToDBMS",
         {XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::String,
          XsltKind::String, XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::Number,
          XsltKind::Number, XsltKind::Number},
         &MapDataType<1>},
        {"AddIdentifierTarget",
         {XsltKind::String, XsltKind::String, XsltKind::String, XsltKind::String, XsltKind::String,
          XsltKind::String},
         &AddIdentifierTarget},
        {"AddIdentifierType", {XsltKind::String, XsltKind::String}, &AddIdentifierType},
        {"GetDBMSToDBMSDataTypeMappingRange",
         {XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::Number, XsltKind::String,
          XsltKind::String, XsltKind::Number, XsltKind::Number, XsltKind::Number},
         &MapDataType<2>},
    };
    return table;
}

} // namespace

// Creates an object and stores the requested type name in "XMLName", even when the kind fell back
// to 28. The name is thus not lost, and AddObjectsToCache can derive the same kind from it later.
// The result is null when there is no info or the creation fails.
IMVDBPtr<IMVDBObjectInfo> DatabaseInfoNewScriptObject(IMVDBDatabaseInfo2* info, const std::string& type)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    if (info == nullptr || info->create_new_object(object.GetAddressOf(), KindOfTypeName(type)) < 0 ||
        !object)
        return IMVDBPtr<IMVDBObjectInfo>();
    ::SetParam(object.Get(), "XMLName", &type);
    return object;
}

void DatabaseInfoAddScriptToTable(IMVDBDatabaseInfo2* info, IMVDBObjectInfo* table, IMVDBObjectInfo* script)
{
    if (info == nullptr || table == nullptr || script == nullptr)
        return;
    IMVDBPtr<IMVDBObjectInfo> scripts;
    // Looks for a container that an earlier call made, so that all scripts of a table share one.
    // Child ids that no longer lead to an object are skipped. Nothing is added during the loop, as
    // that could change the set being walked.
    for (const int32_t id : *table->get_ChildObjects())
    {
        IMVDBPtr<IMVDBObjectInfo> child = FindObject(info, std::to_string(id));
        if (child && XmlNameOf(child.Get()) == "SqlScripts")
        {
            scripts = child;
            break;
        }
    }
    if (!scripts)
    {
        if (info->create_new_object(scripts.GetAddressOf(), 28) < 0 || !scripts)
            return;
        // The name is what the search above goes by; a container without it would not be found by
        // the next call, which would then create a second one.
        const std::string name = "SqlScripts";
        ::SetParam(scripts.Get(), "XMLName", &name);
        table->AddChildObject(std::stoi(ObjectIdText(scripts.Get())));
    }
    scripts->AddChildObject(std::stoi(ObjectIdText(script)));
}

bool DatabaseInfoRegexTest(const std::string& text, const std::string& pattern, const std::string& flags)
{
    CRegex expression(RegexPattern(pattern, flags));
    return expression.Match(text);
}

// Collects the matches from left to right without overlap, by cutting the text behind each match
// and matching again on the rest. For "a1b2" and "[0-9]" the rest goes from "a1b2" to "b2" to
// empty, which gives "1" and "2".
std::vector<std::string> DatabaseInfoRegexMatches(const std::string& text, const std::string& pattern,
                                                  const std::string& flags)
{
    CRegex expression(RegexPattern(pattern, flags));
    std::vector<std::string> matches;
    std::string rest = text;
    while (!rest.empty() && expression.Match(rest))
    {
        std::string match = expression.GetGroup(0);
        const size_t at = rest.find(match);
        // An empty match would not shorten the rest, and the loop would run forever, so the first
        // one ends the search. The matches found before it are still returned.
        if (match.empty() || at == std::string::npos)
            break;
        rest = rest.substr(at + match.size());
        // The match is moved only now, because the line before still needs its size.
        matches.push_back(std::move(match));
    }
    return matches;
}

// Only the primary descriptor decides the name. Without an info or a version the result is empty,
// so GetDestDatabase, which falls back to it, can be empty too.
std::string DatabaseInfoSourceName(IMVDBDatabaseInfo2* info)
{
    DB_VERSION_INFO version;
    if (info == nullptr || info->get_DbmsVersion(&version) < 0)
        return std::string();
    const DbmsDescriptor& d = version.primary;
    return GetDbmsCodeName(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
}

std::string DatabaseInfoNormalizedName(IMVDBDatabaseInfo2* info, const std::string& name)
{
    const MVDBIdentifierNormalizer normalizer = Normalizer();
    return normalizer != nullptr ? normalizer(info, name) : name;
}

// Replaces the normalizer for every info at once. Passing null brings back the default, where
// names stay as they are.
void SetDatabaseInfoIdentifierNormalizer(MVDBIdentifierNormalizer normalizer)
{
    Normalizer() = normalizer;
}

// Passing null makes ParseObject answer its Error document again.
void SetDatabaseInfoObjectParser(MVDBObjectParser parser)
{
    ObjectParser() = parser;
}

// Passing null brings back the fixed fallback answers of MapDataType.
void SetDatabaseInfoTypeMapper(MVDBTypeMapper mapper)
{
    TypeMapper() = mapper;
}

// Binds every table entry to this info. The functions keep the bare pointer and add no reference,
// so the info must outlive the returned object and any copy of it. The parser, normalizer and
// mapper are not bound here but looked up at each call, so setting them later still takes effect.
xml::XsltExtensionObject MakeDatabaseInfoExtension(IMVDBDatabaseInfo2* info)
{
    xml::XsltExtensionObject object;
    object.NamespaceUri = MVDB_DATABASE_INFO_NAMESPACE;
    for (const FunctionEntry& entry : FunctionTable())
    {
        const DatabaseInfoFunction call = entry.Call;
        object.Functions.push_back({entry.Name, entry.Arguments,
                                    [info, call](const std::vector<XsltValue>& args)
                                    { return call(info, args); }});
    }
    return object;
}
