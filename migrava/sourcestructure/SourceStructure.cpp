// Reading the source structure kind by kind: name templates from the command line, a table-list
// file or the project, the session's object lists, source scripts and script files.
#include "SourceStructure.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "CMVDBUnknownList.h"
#include "CRegex.h"
#include "DbmsCatalog.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVECodePage.h"
#include "MVEFile.h"
#include "Migrava.h"
#include "SourceStructureReader.h"
#include "ObjectNames.h"
#include "XMLDatabaseInfoBuilder.h"
#include "MigravaTransforms.h"
#include "MVXsltResources.h"
#include "ObjectInfoList.h"
#include "ObjectTexts.h"
#include "ParserLoader.h"
#include "SchemaRenames.h"
#include "TableStatistics.h"

namespace
{

// Cuts the given blanks from both ends. A text made of blanks alone gives an empty string, which
// callers test to see whether anything was said at all.
std::string Trim(const std::string& text, const char* blanks = " \t\r\n")
{
    const size_t first = text.find_first_not_of(blanks);
    // Without this return, npos would reach substr as the start position, and substr throws for a
    // start past the end.
    if (first == std::string::npos)
        return std::string();
    // The length runs from the first to the last character that is not a blank: for " ab " these
    // stand at 1 and 2, so 2 - 1 + 1 = 2 characters are kept.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Milliseconds passed since started, with fractions dropped. The steady clock does not jump when
// the system time is set, so the difference cannot turn negative.
long ElapsedMs(std::chrono::steady_clock::time_point started)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count());
}

// An object without attributes, one lacking this attribute and one holding it empty all give the
// same empty string, so callers can test for a usable value but not for presence.
std::string ObjectAttribute(IMVDBObjectInfo* object, const char* name)
{
    const auto* attributes = object->get_Attributes();
    if (attributes == nullptr)
        return std::string();
    const auto found = attributes->find(name);
    return found != attributes->end() ? found->second : std::string();
}

// Reads a text through one of the object's buffer getters in two calls: the first, with no buffer,
// asks for the length, the second fills a string of that size. SetObjectTransformParams uses it
// for the schema and the name.
std::string ObjectText(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if ((object->*getter)(nullptr, 0, &length) < 0)
        return std::string();
    // One character more than the length leaves room for the closing zero. The string starts out
    // full of zeros, so a second call that writes nothing gives an empty text.
    std::string text(length + 1, '\0');
    (object->*getter)(&text[0], static_cast<unsigned>(text.size()), &length);
    // Cuts the string at the first zero, dropping the spare terminator and any unused tail;
    // otherwise the zeros would become part of names and comparison keys.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Writes to the global log and does nothing when none is set, so callers need no test of their
// own.
void WriteToLog(const std::string& text)
{
    if (ILog* log = GetGlobalLog())
        log->WriteLog(text.c_str());
}

// The text goes in as an argument and not as the format, so a percent sign in an object name is
// printed as it stands.
void ConsoleOnly(const std::string& text)
{
    LogConsolePrintF("%s", text.c_str());
}

// Names an object, or a kind's template, among what the run did not read: the summary's and
// the report's "Not read:" list.
// A kind without an object kind of its own (a collation) is named by its word.
void NoteNotRead(IMVDBDatabaseSession* session, const std::string& kind, std::string name,
                 const std::string& reason)
{
    // Tab and line break separate the fields and records of the list, so a name holding one would
    // split its record. Only the name is cleaned: kind and reason have to come without them.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    std::string skipped;
    // The list lives in the session as one text: it is read, extended by one record and stored
    // again, so records keep the order in which they were noted. An event gives "16", a tab, its
    // name, a tab, the reason and a line break.
    GetParam<IMVDBDatabaseSession, std::string>(session, "SkippedObjects", &skipped);
    skipped += kind + "\t" + name + "\t" + reason + "\n";
    SetParam<IMVDBDatabaseSession, std::string>(session, "SkippedObjects", &skipped);
}

void NoteNotRead(IMVDBDatabaseSession* session, int kind, const std::string& name, const std::string& reason)
{
    // The number is written as text so that object kinds and worded kinds such as "collation"
    // share one record format.
    NoteNotRead(session, std::to_string(kind), name, reason);
}

// A run that selects no events (/EV) names each MariaDB event of the database read. The names come
// in hexadecimal: the answer's text keeps no separator a name may not hold.
void NoteMariaDbEvents(IMVDBDatabaseSession* session)
{
    std::string answer;
    // A query that fails ends the step without a message: the events are merely not named, and the
    // reading of the structure is not affected.
    if (session->ExecuteDatabaseQueryCached(
            "SELECT GROUP_CONCAT(HEX(EVENT_NAME) ORDER BY EVENT_NAME SEPARATOR ' ') AS e "
            "FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE()",
            answer, true) < 0)
        return;
    std::istringstream names(FirstRowValue(answer, "e"));
    std::string hex;
    while (names >> hex)
    {
        std::string name;
        // Two digits make one byte, so "6576" becomes "ev". The bound i + 1 leaves out a single
        // digit at the end rather than reading past the word.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            name += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        if (!name.empty())
            NoteNotRead(session, 16, name, "not selected: /EV reads events");
    }
}

// The texts of a query answer's value of hexadecimal words separated by blanks.
std::vector<std::string> HexWords(const std::string& value)
{
    // Returns the decoded words in the order of the answer. Callers whose queries give several
    // values per row address them by position, in steps of five.
    std::vector<std::string> words;
    std::istringstream in(value);
    std::string hex;
    while (in >> hex)
    {
        std::string word;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            word += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        // A word is added even when it decodes to nothing, because dropping it would shift the
        // places of the words behind it.
        words.push_back(word);
    }
    return words;
}

// Builds the key under which objects are looked up. The separator is a control character because a
// dot may occur inside a name: schema "a.b" with "c" and schema "a" with "b.c" would otherwise
// share a key. ByPlainName and TieRoutineBodies take the key apart at this character again.
std::string SchemaAndName(const std::string& schema, const std::string& name)
{
    return schema + '\x01' + name;
}

// The objects of a list by schema and name.
std::multimap<std::string, IMVDBObjectInfo*> ObjectsByName(IMVDBListT<IMVDBObjectInfo>* list)
{
    // A multimap, because overloaded functions share schema and name. It holds bare pointers
    // without a reference of its own, so the list has to outlive the map. A null list gives an
    // empty map.
    std::multimap<std::string, IMVDBObjectInfo*> objects;
    if (list == nullptr)
        return objects;
    // The list has one read position shared by its users. It is set back before the walk so that
    // no object is missed, and after it so that the next reader starts at the front.
    list->Reset();
    IMVDBPtr<IMVDBObjectInfo> object;
    while (list->get_Next(object.GetAddressOf()) == 0 && object)
        objects.emplace(SchemaAndName(GetObjectSchemaText(object.Get()), GetObjectNameText(object.Get())),
                        object.Get());
    list->Reset();
    return objects;
}

// Builds the PostgreSQL expression that turns a text into hexadecimal of its UTF-8 bytes. The
// argument is put into the SQL as it stands, so it must be an expression such as "n.nspname", not
// a value. The result holds digits and letters only, which lets a blank separate the words for
// HexWords.
std::string Hex(const char* expression)
{
    return std::string("encode(convert_to(") + expression + ", 'UTF8'), 'hex')";
}

// Names each collation a PostgreSQL database's users made (CREATE COLLATION): no reader reads
// them, and a column or index using one needs it in the target first. Names come in hexadecimal
// as the events' do.
void NotePgCollations(IMVDBDatabaseSession* session)
{
    std::string answer;
    // The underscore is a wildcard in LIKE, so it is escaped with "!": without that, "pg_%" would
    // also match a user's schema named "pgapp" and its collations would not be named. Schema and
    // name are joined before encoding, so each collation is one word.
    const std::string query =
        "SELECT string_agg(" + Hex("n.nspname || '.' || c.collname") +
        ", ' ' ORDER BY n.nspname, c.collname) AS e FROM pg_catalog.pg_collation c JOIN"
        " pg_catalog.pg_namespace n ON n.oid = c.collnamespace WHERE n.nspname NOT IN"
        " ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg!_%' ESCAPE '!'";
    if (session->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
        return;
    for (const std::string& name : HexWords(FirstRowValue(answer, "e")))
        if (!name.empty())
            NoteNotRead(session, "collation", name,
                        "no reader reads collations: create it in the target first");
}

// Names each partition of a PostgreSQL partitioned table the run read: the readers read no
// partition, and the target's one table holds its rows. A PostgreSQL target rebuilds the partitions
// that are tables with their partitioned table (rebuilt): only the others are named. Names come in
// hexadecimal as the events' do.
void NotePgPartitions(IMVDBDatabaseSession* session, IMVDBListT<IMVDBObjectInfo>* tables, bool rebuilt)
{
    const std::multimap<std::string, IMVDBObjectInfo*> read = ObjectsByName(tables);
    // With no table read there can be no partition of one, so the query is spared.
    if (read.empty())
        return;
    std::string answer;
    // A row gives five words: the parent's schema and name, the partition's schema and name, and
    // the partition's relation kind. The loop below counts on this order and on the step of five.
    const std::string query =
        "SELECT string_agg(" + Hex("pn.nspname") + " || ' ' || " + Hex("p.relname") + " || ' ' || " +
        Hex("cn.nspname") + " || ' ' || " + Hex("c.relname") + " || ' ' || " + Hex("c.relkind::text") +
        ", ' ' ORDER BY pn.nspname, p.relname, cn.nspname, c.relname) AS e FROM pg_catalog.pg_inherits i"
        " JOIN pg_catalog.pg_class p ON p.oid = i.inhparent JOIN pg_catalog.pg_namespace pn ON pn.oid ="
        " p.relnamespace JOIN pg_catalog.pg_class c ON c.oid = i.inhrelid JOIN pg_catalog.pg_namespace cn"
        " ON cn.oid = c.relnamespace WHERE p.relkind = 'p'";
    if (session->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
        return;
    const std::vector<std::string> words = HexWords(FirstRowValue(answer, "e"));
    // A partition partitioned in turn holds partitions of its own: its table read holds them too.
    std::map<std::string, std::string> holder; // partition -> the table read that holds its rows
    // Rows come sorted by name, so a nested partition may stand before the row that ties its
    // parent to a table read. Say t is read, p is a partition of t and a one of p: the first pass
    // skips p's row and records p under t, the second records a under t, the third changes nothing
    // and ends.
    for (bool more = true; more;)
    {
        more = false;
        for (size_t i = 0; i + 4 < words.size(); i += 5)
        {
            const std::string parent = SchemaAndName(words[i], words[i + 1]);
            const std::string child = SchemaAndName(words[i + 2], words[i + 3]);
            // Partitions that are themselves in the list, or already recorded, are passed over.
            // This names each of the others once and also ends the outer loop, since every further
            // pass has to add a new entry.
            if (read.count(child) != 0 || holder.count(child) != 0)
                continue;
            const auto held = holder.find(parent);
            if (read.count(parent) == 0 && held == holder.end())
                continue;
            // A nested partition takes over its parent's holder, so the message names the table
            // that was read and not the partition in between.
            holder[child] = held != holder.end() ? held->second : words[i] + "." + words[i + 1];
            // The entry in holder is made before this test on purpose: a rebuilt partition is not
            // named, but its own partitions still need it to find their table. Kinds other than
            // "r" and "p", such as a foreign table, are named even when the target rebuilds the
            // rest.
            if (!rebuilt || (words[i + 4] != "r" && words[i + 4] != "p"))
                NoteNotRead(session, 0, words[i + 2] + "." + words[i + 3],
                            "a partition of " + holder[child] + ", whose target table holds its rows");
            more = true;
        }
    }
}

// Names the PostgreSQL tables that a PostgreSQL target creates with INHERITS: each whose parents
// are all tables of the run and whose columns stand in the order INHERITS gives them (the parents'
// columns first, then its own), as "\n" schema "\t" name "\n" in the session's MvPgInherits; each
// such table follows its parents. Any other inheriting table keeps its own columns (named).
void CarryPgInheritance(IMVDBDatabaseSession* session, IMVDBListT<IMVDBObjectInfo>* tables)
{
    const std::multimap<std::string, IMVDBObjectInfo*> read = ObjectsByName(tables);
    std::string carried;
    if (!read.empty())
    {
        // The column names of table c in their stored order, dropped ones left out. The query uses
        // this text twice, and it ends inside its WHERE clause so that the second use can add a
        // condition.
        const char* columns = "SELECT COALESCE(array_agg(a.attname ORDER BY a.attnum), '{}') FROM"
                              " pg_catalog.pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT"
                              " a.attisdropped";
        // A row gives the child's schema and name, the parent's schema and name, and "1" when the
        // child's columns stand in the order INHERITS would give. With parent columns id, name and
        // an own column note, id, name, note gives "1"; a child that had note first and was
        // attached later has note, id, name and gives "0". A column found in several parents
        // counts at its place in the first.
        const std::string query =
            "SELECT string_agg(" + Hex("cn.nspname") + " || ' ' || " + Hex("c.relname") + " || ' ' || " +
            Hex("pn.nspname") + " || ' ' || " + Hex("p.relname") + " || ' ' || " +
            Hex(("CASE WHEN (" + std::string(columns) +
                 ") = (SELECT COALESCE(array_agg(x.attname ORDER BY x.s, x.n), '{}') FROM (SELECT DISTINCT ON"
                 " (pa.attname) pa.attname, pi.inhseqno AS s, pa.attnum AS n FROM pg_catalog.pg_inherits pi"
                 " JOIN pg_catalog.pg_attribute pa ON pa.attrelid = pi.inhparent AND pa.attnum > 0 AND NOT"
                 " pa.attisdropped WHERE pi.inhrelid = c.oid ORDER BY pa.attname, pi.inhseqno, pa.attnum) x) "
                 "||"
                 " (" +
                 columns + " AND a.attinhcount = 0) THEN '1' ELSE '0' END")
                    .c_str()) +
            ", ' ' ORDER BY cn.nspname, c.relname, i.inhseqno) AS e FROM pg_catalog.pg_inherits i JOIN"
            " pg_catalog.pg_class c ON c.oid = i.inhrelid JOIN pg_catalog.pg_namespace cn ON cn.oid ="
            " c.relnamespace JOIN pg_catalog.pg_class p ON p.oid = i.inhparent JOIN pg_catalog.pg_namespace "
            "pn"
            " ON pn.oid = p.relnamespace WHERE p.relkind = 'r' AND c.relkind = 'r'";
        std::string answer;
        if (session->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
            LogTrace("\nERROR: the tables' inheritance could not be read");
        const std::vector<std::string> words = HexWords(FirstRowValue(answer, "e"));
        // child -> its parents read; a parent not read or an order INHERITS cannot give keeps it out
        std::map<std::string, std::vector<IMVDBObjectInfo*>> parents;
        // Children with at least one parent that rules them out. They are gathered over all rows
        // before anything is tied, because the row of an unsuitable parent may follow that of a
        // suitable one.
        std::set<std::string> kept;
        for (size_t i = 0; i + 4 < words.size(); i += 5)
        {
            const std::string child = SchemaAndName(words[i], words[i + 1]);
            const auto parent = read.find(SchemaAndName(words[i + 2], words[i + 3]));
            if (read.count(child) == 0)
                continue;
            // One parent outside the run is enough to keep the child out: INHERITS would name a
            // table the run does not create.
            if (parent == read.end() || words[i + 4] != "1")
                kept.insert(child);
            else
                parents[child].push_back(parent->second);
        }
        for (const auto& [child, list] : parents)
        {
            if (kept.count(child) != 0)
                continue;
            // The lookup cannot miss, since a child enters parents only after its key was found in
            // read.
            IMVDBObjectInfo* table = read.find(child)->second;
            for (IMVDBObjectInfo* parent : list)
            {
                int type = 0;
                // An answer of 0 means the tie is already there, so it is not added a second time.
                if (table->GetDepend(parent, &type) != 0)
                    table->AddDepend(parent, 1);
            }
            // Each entry has a line break on both sides, so a search for the whole entry finds
            // "public", tab, "a" without also matching a table "ab". Two neighbours therefore have
            // two line breaks between them.
            carried += "\n" + GetObjectSchemaText(table) + "\t" + GetObjectNameText(table) + "\n";
        }
    }
    // Stored even when empty, so that a value set earlier in the session does not stay in force.
    SetParam<IMVDBDatabaseSession, std::string>(session, "MvPgInherits", &carried);
}

// The objects of byName that a routine of schema writes as schema.name or, without a schema, as
// name: that of its own schema, else of public, else the only one of that name.
std::vector<IMVDBObjectInfo*> NamedObjects(const std::multimap<std::string, IMVDBObjectInfo*>& byName,
                                           const std::multimap<std::string, IMVDBObjectInfo*>& byPlainName,
                                           const std::string& own, const std::string& schema,
                                           const std::string& name)
{
    // More than one object may come back, as overloads share a name and the text of a body does
    // not tell which one is meant; the caller then ties all of them.
    std::vector<IMVDBObjectInfo*> found;
    const auto add = [&](const std::string& in)
    {
        const auto range = byName.equal_range(SchemaAndName(in, name));
        for (auto it = range.first; it != range.second; ++it)
            found.push_back(it->second);
    };
    // A schema written in the code settles the matter: when it holds no such object the result is
    // empty, and no other schema is tried.
    if (!schema.empty())
    {
        add(schema);
        return found;
    }
    add(own);
    if (found.empty() && own != "public")
        add("public");
    // The last resort needs exactly one object of that name. With two, in schemas a and b, the
    // choice would be a guess, so none is returned.
    if (found.empty() && byPlainName.count(name) == 1)
        found.push_back(byPlainName.find(name)->second);
    return found;
}

// A function's specific name (name, "_", oid) where the reader gives one, which tells overloads
// apart; else empty.
std::string SpecificNameOf(IMVDBObjectInfo* function)
{
    std::string specific;
    GetParam<IMVDBObjectInfo, std::string>(function, "SpecificName", &specific);
    return specific;
}

// The functions of byName that stand for the function of schema, name and specific name the
// server gives: the one of that identity, else (a reader without specific names) every one of
// that name.
std::vector<IMVDBObjectInfo*> FunctionsOfIdentity(const std::multimap<std::string, IMVDBObjectInfo*>& byName,
                                                  const std::string& schema, const std::string& name,
                                                  const std::string& specific)
{
    // Objects without a specific name go to all, those with the wanted one to same, and those with
    // another are dropped. For f_101 and f_102 and a wanted f_102, only the second is returned.
    std::vector<IMVDBObjectInfo*> all, same;
    const auto range = byName.equal_range(SchemaAndName(schema, name));
    for (auto it = range.first; it != range.second; ++it)
    {
        const std::string own = SpecificNameOf(it->second);
        if (own.empty())
            all.push_back(it->second);
        else if (own == specific)
            same.push_back(it->second);
    }
    return same.empty() ? all : same;
}

// On a target outside the PostgreSQL family a trigger function becomes the body of the triggers
// calling it: one that no trigger of the run calls arrives nowhere, and is named so.
void NoteUncalledTriggerFunctions(IMVDBDatabaseSession* session, IMVDBListT<IMVDBObjectInfo>* functionList,
                                  IMVDBListT<IMVDBObjectInfo>* triggerList)
{
    const std::multimap<std::string, IMVDBObjectInfo*> functions = ObjectsByName(functionList);
    // The trigger functions among the functions read, kept in a list of their own because the
    // check concerns only these; ordinary functions arrive as functions and are left alone.
    std::vector<IMVDBObjectInfo*> bodies;
    for (const auto& entry : functions)
    {
        bool trigger = false;
        ::GetParam<IMVDBObjectInfo, bool>(entry.second, "TRIGGER_FUNCTION", &trigger);
        if (trigger)
            bodies.push_back(entry.second);
    }
    if (bodies.empty())
        return;
    // Triggers the server makes itself, such as those behind foreign keys, are left out. Each row
    // gives the trigger's schema and name, then the schema, name and specific name of the function
    // it calls.
    const std::string query =
        "SELECT string_agg(" + Hex("tn.nspname") + " || ' ' || " + Hex("t.tgname") + " || ' ' || " +
        Hex("fn.nspname") + " || ' ' || " + Hex("p.proname") + " || ' ' || " +
        Hex("p.proname || '_' || p.oid::text") +
        ", ' ') AS c FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid JOIN"
        " pg_catalog.pg_namespace tn ON tn.oid = c.relnamespace JOIN pg_catalog.pg_proc p ON p.oid ="
        " t.tgfoid JOIN pg_catalog.pg_namespace fn ON fn.oid = p.pronamespace WHERE NOT t.tgisinternal";
    std::string answer;
    // Without the answer every trigger function would look uncalled, so the step ends here and
    // marks none.
    if (session->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
    {
        LogTrace("\nERROR: the functions the triggers call could not be read");
        return;
    }
    const std::multimap<std::string, IMVDBObjectInfo*> triggers = ObjectsByName(triggerList);
    const std::vector<std::string> words = HexWords(FirstRowValue(answer, "c"));
    std::set<IMVDBObjectInfo*> called;
    // A trigger counts only when the run read it: a function called solely by triggers left out of
    // the run has nowhere to go either.
    for (size_t i = 0; i + 4 < words.size(); i += 5)
        if (triggers.count(SchemaAndName(words[i], words[i + 1])) != 0)
            for (IMVDBObjectInfo* function :
                 FunctionsOfIdentity(functions, words[i + 2], words[i + 3], words[i + 4]))
                called.insert(function);
    for (IMVDBObjectInfo* function : bodies)
        if (called.count(function) == 0 && !function->HasOption("NotConvertible"))
        {
            const std::string reason = "trigger function that no trigger of the run calls";
            ::SetParam<IMVDBObjectInfo, std::string>(function, "NotConvertible", &reason);
        }
}

std::multimap<std::string, IMVDBObjectInfo*>
ByPlainName(const std::multimap<std::string, IMVDBObjectInfo*>& byName)
{
    // Rekeys the objects by the part behind the separator, so "public", separator, "f" becomes
    // "f". Objects of different schemas then meet under one key, and NamedObjects reads from their
    // count whether a bare name is unambiguous.
    std::multimap<std::string, IMVDBObjectInfo*> plain;
    for (const auto& [key, object] : byName)
        plain.emplace(key.substr(key.find('\x01') + 1), object);
    return plain;
}

} // namespace

// Ties tables to the functions they need so that dependencies can order them. It works in three
// steps that build on each other: ties from the server's dependency records, ties from the text of
// function bodies, and ties between tables that are linked through functions. The table and
// function lists must have been read before.
void SourceStructureReader::TieTableRoutines()
{
    IMVDBDatabaseSession* session = m_run.SourceSession().Get();
    if (session == nullptr || !IsPostgresFamilyDbms(m_run.SourceVersion().primary.DbmsType) ||
        !m_run.ObjectLists()[0] || !m_run.ObjectLists()[7])
        return;
    // A check, a default or generated expression, or an index expression of a table that calls a
    // function.
    const std::string query =
        "SELECT string_agg(DISTINCT " + Hex("tn.nspname") + " || ' ' || " + Hex("tc.relname") +
        " || ' ' || " + Hex("fn.nspname") + " || ' ' || " + Hex("p.proname") + " || ' ' || " +
        Hex("p.proname || '_' || p.oid::text") +
        ", ' ') AS d FROM pg_catalog.pg_depend d JOIN pg_catalog.pg_proc p ON d.refclassid ="
        " 'pg_catalog.pg_proc'::pg_catalog.regclass AND p.oid = d.refobjid JOIN pg_catalog.pg_namespace fn ON"
        " fn.oid = p.pronamespace LEFT JOIN pg_catalog.pg_constraint k ON d.classid ="
        " 'pg_catalog.pg_constraint'::pg_catalog.regclass AND k.oid = d.objid LEFT JOIN pg_catalog.pg_attrdef"
        " ad ON d.classid = 'pg_catalog.pg_attrdef'::pg_catalog.regclass AND ad.oid = d.objid LEFT JOIN"
        " pg_catalog.pg_index x ON d.classid = 'pg_catalog.pg_class'::pg_catalog.regclass AND x.indexrelid ="
        " d.objid JOIN pg_catalog.pg_class tc ON tc.oid = COALESCE(k.conrelid, ad.adrelid, x.indrelid) AND"
        " tc.relkind IN ('r', 'p') JOIN pg_catalog.pg_namespace tn ON tn.oid = tc.relnamespace WHERE"
        " fn.nspname NOT IN ('pg_catalog', 'information_schema')";
    std::string answer;
    if (session->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
    {
        LogTrace("\nERROR: the functions the tables use could not be read");
        return;
    }
    const std::vector<std::string> words = HexWords(FirstRowValue(answer, "d"));
    const auto tables = ObjectsByName(m_run.ObjectLists()[0].Get());
    const auto functions = ObjectsByName(m_run.ObjectLists()[7].Get());
    int ties = 0;
    std::vector<IMVDBObjectInfo*> used;
    for (size_t i = 0; i + 4 < words.size(); i += 5)
    {
        const std::vector<IMVDBObjectInfo*> called =
            FunctionsOfIdentity(functions, words[i + 2], words[i + 3], words[i + 4]);
        // Collected before the table is looked up, so the body of the function is followed even
        // when the table using it is not part of the run.
        used.insert(used.end(), called.begin(), called.end());
        const auto table = tables.find(SchemaAndName(words[i], words[i + 1]));
        if (table == tables.end())
            continue;
        for (IMVDBObjectInfo* function : called)
        {
            table->second->AddDepend(function, 1);
            ++ties;
        }
    }
    LogTraceF("\nTable function uses: %d tie(s)\n", ties);
    // The order matters: this call adds the ties from functions to functions, tables and views,
    // and the next one walks exactly those ties from table to table.
    TieRoutineBodies(used, tables, functions);
    TieTablesThroughRoutines(tables, functions);
}

// Finds out what function bodies use by scanning their text, and ties each function to the tables,
// views and functions named there. It starts from the functions in used and all SQL functions and
// goes on to whatever they call.
void SourceStructureReader::TieRoutineBodies(const std::vector<IMVDBObjectInfo*>& used,
                                             const std::multimap<std::string, IMVDBObjectInfo*>& tables,
                                             const std::multimap<std::string, IMVDBObjectInfo*>& functions)
{
    IMVDBDatabaseSession* session = m_run.SourceSession().Get();
    if (functions.empty() || session == nullptr)
        return;
    // The bodies of the schemas' SQL and PL/pgSQL functions (the server records what they read
    // only for a body in standard SQL): those the tables use and every SQL one, whose body the
    // server checks when it makes the function.
    std::set<std::string> schemas;
    // Remembers the schema of each function, because a bare name in a body is looked for in the
    // function's own schema first.
    std::map<IMVDBObjectInfo*, std::string> schemaOf;
    for (const auto& [key, function] : functions)
    {
        schemaOf[function] = key.substr(0, key.find('\x01'));
        schemas.insert(schemaOf[function]);
    }
    std::string in;
    for (const std::string& schema : schemas)
    {
        // Schema names enter the query in hexadecimal and are compared with the encoded column, so
        // a quote in a name cannot end the SQL literal: "public" becomes '7075626c6963'. The
        // digits are lower case because the server's encode writes them so.
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        // The character is taken as unsigned: a byte above 127 could otherwise be negative and
        // index outside the digits.
        for (unsigned char c : schema)
            hex += std::string(1, digits[c >> 4]) + digits[c & 15];
        in += (in.empty() ? "'" : ", '") + hex + "'";
    }
    // Five words per function: schema, name, specific name, body and language. Functions in other
    // languages are not fetched, and the loop below passes over them for want of a body.
    const std::string query =
        "SELECT string_agg(" + Hex("n.nspname") + " || ' ' || " + Hex("p.proname") + " || ' ' || " +
        Hex("p.proname || '_' || p.oid::text") + " || ' ' || " + Hex("p.prosrc") + " || ' ' || " +
        Hex("l.lanname") +
        ", ' ') AS b FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid ="
        " p.pronamespace JOIN pg_catalog.pg_language l ON l.oid = p.prolang WHERE"
        " l.lanname IN ('sql', 'plpgsql') AND p.prosrc IS NOT NULL AND " +
        Hex("n.nspname") + " IN (" + in + ")";
    std::string answer;
    if (session->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
    {
        LogTrace("\nERROR: the bodies of the functions the tables use could not be read");
        return;
    }
    const std::vector<std::string> words = HexWords(FirstRowValue(answer, "b"));
    // Each function's own body (and whether it is SQL), by its identity: an overload's body is its
    // own, not that of every function of its name.
    struct Body
    {
        std::string text;
        bool sql = false;
    };
    // A function may get several bodies: where the reader gives no specific names, an object
    // stands for all overloads of its name and receives the text of each.
    std::map<IMVDBObjectInfo*, std::vector<Body>> bodies;
    for (size_t i = 0; i + 4 < words.size(); i += 5)
        for (IMVDBObjectInfo* function : FunctionsOfIdentity(functions, words[i], words[i + 1], words[i + 2]))
            bodies[function].push_back(Body{words[i + 3], words[i + 4] == "sql"});
    // What a body reads: tables and views.
    std::multimap<std::string, IMVDBObjectInfo*> relations = tables;
    if (m_run.ObjectLists()[2])
        for (const auto& view : ObjectsByName(m_run.ObjectLists()[2].Get()))
            relations.insert(view);
    const auto plainRelations = ByPlainName(relations);
    const auto plainFunctions = ByPlainName(functions);
    // The functions still to scan. The list may begin with repeats, as several tables can use one
    // function; scanning such a body again adds nothing because tie checks for an existing tie.
    std::vector<IMVDBObjectInfo*> pending = used;
    std::set<IMVDBObjectInfo*> seen(used.begin(), used.end());
    // SQL functions join even if no table uses them, while a PL/pgSQL function is scanned only
    // when a table uses it or a scanned body calls it.
    for (const auto& [function, own] : bodies)
        if (std::any_of(own.begin(), own.end(), [](const Body& body) { return body.sql; }) &&
            seen.insert(function).second)
            pending.push_back(function);
    int ties = 0;
    const auto tie = [&ties](IMVDBObjectInfo* from, IMVDBObjectInfo* to)
    {
        int32_t type = 0;
        // A function that calls itself gets no tie to itself, and an existing tie is kept with the
        // type it has.
        if (from == to || from->GetDepend(to, &type) == 0)
            return;
        from->AddDepend(to, 1);
        ++ties;
    };
    // The loop ends although functions may call each other in a circle, because seen lets a
    // function found in a body enter the list once.
    while (!pending.empty())
    {
        IMVDBObjectInfo* function = pending.back();
        pending.pop_back();
        const std::string own = schemaOf[function];
        const auto found = bodies.find(function);
        if (found == bodies.end())
            continue;
        for (const Body& body : found->second)
            VisitPgCodeNames(body.text,
                             [&](const std::string& schema, const std::string& name, bool call)
                             {
                                 // A name not followed as a call is looked up among tables and
                                 // views, a call among functions. A name that matches nothing
                                 // read, such as a variable or a built-in function, finds no
                                 // object and leaves no trace.
                                 if (!call)
                                 {
                                     for (IMVDBObjectInfo* relation :
                                          NamedObjects(relations, plainRelations, own, schema, name))
                                         tie(function, relation);
                                     return;
                                 }
                                 for (IMVDBObjectInfo* other :
                                      NamedObjects(functions, plainFunctions, own, schema, name))
                                 {
                                     // The tie comes before the test of seen: a function called
                                     // from two bodies is scanned once but must be tied to both
                                     // callers.
                                     tie(function, other);
                                     if (seen.insert(other).second)
                                         pending.push_back(other);
                                 }
                             });
    }
    LogTraceF("\nFunction bodies: %d tie(s)\n", ties);
}

// Ties a table directly to the tables its functions read. If a default of A calls f, f calls g and
// g reads B, then A comes to depend on B, which matters because filling A runs f. It needs the
// ties the two steps before made.
void SourceStructureReader::TieTablesThroughRoutines(
    const std::multimap<std::string, IMVDBObjectInfo*>& tables,
    const std::multimap<std::string, IMVDBObjectInfo*>& functions)
{
    // Sets of pointers, so that the dependencies of an object, which mix all kinds, can be told
    // apart quickly.
    std::set<IMVDBObjectInfo*> isTable, isFunction;
    for (const auto& entry : tables)
        isTable.insert(entry.second);
    for (const auto& entry : functions)
        isFunction.insert(entry.second);
    int ties = 0;
    for (IMVDBObjectInfo* table : isTable)
    {
        // The functions the table calls and those they call, and the tables any of them reads.
        std::vector<IMVDBObjectInfo*> pending;
        std::set<IMVDBObjectInfo*> seen;
        std::set<IMVDBObjectInfo*> read;
        // Goes through the direct dependencies of one object: functions not seen yet are queued,
        // tables are collected. Tables are not followed further, so the result does not depend on
        // the order in which the outer loop takes them.
        const auto follow = [&](IMVDBObjectInfo* from)
        {
            const MVDBObjectInfoSet* depends = from->get_Depends();
            if (depends == nullptr)
                return;
            for (IMVDBObjectInfo* other : *depends)
            {
                if (isFunction.count(other) != 0 && seen.insert(other).second)
                    pending.push_back(other);
                else if (from != table && isTable.count(other) != 0 && other != table)
                    read.insert(other);
            }
        };
        follow(table);
        while (!pending.empty())
        {
            IMVDBObjectInfo* function = pending.back();
            pending.pop_back();
            follow(function);
        }
        // Ties are added after the walk is complete, so no dependency set changes while follow
        // runs through it.
        for (IMVDBObjectInfo* other : read)
        {
            int32_t type = 0;
            if (table->GetDepend(other, &type) == 0)
                continue;
            // Breakable, as a foreign key's tie between tables is.
            table->AddDepend(other, 1);
            ++ties;
        }
    }
    if (ties != 0)
        LogTraceF("\nTables read by the functions of tables: %d tie(s)\n", ties);
}

// Checks that the domains and enums used by the tables read are part of the run too, and returns
// -1 after naming those that are not. It applies when source and target both belong to the
// PostgreSQL family; in other cases, and when the query fails, it returns 0.
int SourceStructureReader::CheckTableUserTypes()
{
    IMVDBDatabaseSession* session = m_run.SourceSession().Get();
    if (session == nullptr || !IsPostgresFamilyDbms(m_run.SourceVersion().primary.DbmsType) ||
        !IsPostgresFamilyDbms(m_run.get_TargetDbms().primary.DbmsType) || !m_run.ObjectLists()[0])
        return 0;
    // Each table's columns of a domain or enum type (or an array of one) outside the system's
    // schemas, with the type's kind.
    const std::string query =
        "SELECT string_agg(" + Hex("n.nspname") + " || ' ' || " + Hex("c.relname") + " || ' ' || " +
        Hex("tn.nspname") + " || ' ' || " + Hex("t.typname") + " || ' ' || " + Hex("t.typtype::text") +
        ", ' ') AS u FROM (SELECT DISTINCT a.attrelid, CASE WHEN at.typcategory = 'A' THEN at.typelem ELSE"
        " at.oid END AS typ FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type at ON at.oid = a.atttypid"
        " WHERE a.attnum > 0 AND NOT a.attisdropped) u JOIN pg_catalog.pg_class c ON c.oid = u.attrelid AND"
        " c.relkind IN ('r', 'p') JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN"
        " pg_catalog.pg_type t ON t.oid = u.typ AND t.typtype IN ('d', 'e') JOIN pg_catalog.pg_namespace tn"
        " ON tn.oid = t.typnamespace WHERE tn.nspname NOT IN ('pg_catalog', 'information_schema')";
    std::string answer;
    if (session->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
    {
        LogTrace("\nERROR: the types of the tables' columns could not be read");
        return 0;
    }
    const std::vector<std::string> words = HexWords(FirstRowValue(answer, "u"));
    const auto tables = ObjectsByName(m_run.ObjectLists()[0].Get());
    // When no user types were read the list may be null; the map is then empty and every such type
    // counts as missing.
    const auto types = ObjectsByName(m_run.ObjectLists()[12].Get());
    std::map<std::string, std::string> missing; // type -> its kind and the tables using it
    for (size_t i = 0; i + 4 < words.size(); i += 5)
    {
        if (tables.count(SchemaAndName(words[i], words[i + 1])) == 0 ||
            types.count(SchemaAndName(words[i + 2], words[i + 3])) != 0)
            continue;
        // One line gathers all tables of a type, so it is reported once: the first use writes the
        // kind and "used by", later ones a comma, as in "domain used by public.a, public.b".
        std::string& line = missing[words[i + 2] + "." + words[i + 3]];
        line += (line.empty() ? std::string(words[i + 4] == "d" ? "domain" : "enum") + " used by " : ", ") +
                words[i] + "." + words[i + 1];
    }
    for (const auto& [type, uses] : missing)
        LogPrintF("\nERROR: the type %s (%s) is not read: select it with /UDF (/UDF=%s) or leave its "
                  "tables out",
                  type.c_str(), uses.c_str(), type.c_str());
    return missing.empty() ? 0 : -1;
}

// Reads all kinds of objects in turn and then takes the steps that need several finished lists. A
// kind that fails does not stop the others: it changes the closing word to "Failed", while the
// result stays 0. The run for replication returns the error instead.
int SourceStructureReader::ReadDataSourceStructure()
{
    MV_PROFILE_SCOPE("Migrava::ReadDataSourceStructure");
    IMVDBDatabaseSession* session = m_run.SourceSession().Get();
    if (session == nullptr)
        return -1;
    const auto started = std::chrono::steady_clock::now();
    // Opens the summary line on the console. The reading of a kind turns it into a comma once
    // something was printed, which gives "(3 tables,2 views)".
    std::string prefix = "(";
    int counter = 0;
    // Half a second is added before the division, so the time is rounded: 1499 ms give 1 second,
    // 1500 ms give 2.
    auto seconds = [&]() { return (ElapsedMs(started) + 500) / 1000; };

    if (m_run.GetMigrationSequence() == 4)
    {
        LogPrint("\nReading replication structure...");
        std::string rows;
        session->ExecuteDatabaseQueryCached("select id, table_name, replicate_status from control_tran", rows,
                                            true);
        if (ILog* log = GetGlobalLog())
            log->TraceDetail(rows.c_str());
        std::string ids;
        const std::shared_ptr<xml::XMLTransformer> transformer = m_run.GetTransformHelper(140);
        if (!transformer)
            LogTrace("\nERROR: the replication control stylesheet is not loaded");
        else
        {
            transformer->Reset();
            if (transformer->LoadInput(rows, "") &&
                transformer->Transform(MigravaXslt::SessionExtensions(session)))
                ids = transformer->GetResult();
        }
        // The ids the stylesheet picked take the place of a name template, and the word "command"
        // makes the callee look objects up by id rather than by name.
        const int result = ReadDataSourceStructure(session, ids, nullptr, "command", 1, 0, prefix, counter);
        ConsoleOnly(" for update)");
        char line[64];
        std::snprintf(line, sizeof line, result < 0 ? " Failed (%ld sec)" : " OK (%ld sec)", seconds());
        ConsoleOnly(line);
        return result < 0 ? result : 0;
    }

    LogPrint(m_run.GetDataSource() == "FIXED" ? "\nReading file list..." : "\nReading database structure...");
    bool failed = false;
    if (m_run.GetTrace() && m_run.DataTypeMapping() < 0)
        failed = true;
    // This has to precede the loop, because a kind without a filter of its own takes its names
    // from the project.
    if (m_run.HasSelect() || !m_run.SelectFileName().empty())
        m_run.ProjectXml() = RemoveSelectedObjects(m_run.ProjectXml());
    int sourceType = m_run.SourceVersion().primary.DbmsType,
        sourceSubType = m_run.SourceVersion().primary.SubType;
    DB_VERSION_INFO sessionVersion;
    // Where the session can tell its version, that answer replaces the configured one for the
    // decisions below.
    if (session->get_DbmsVersion(&sessionVersion) >= 0)
    {
        sourceType = sessionVersion.primary.DbmsType;
        sourceSubType = sessionVersion.primary.SubType;
    }
    const std::string tableListFile = m_run.CommandValue("/TF");
    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        if (kind == 1 || kind == 10 || kind == 11)
            continue;
        if (kind == 16 && sourceType != 3 && sourceSubType != 2 && sourceType != MVDB_DB_MySQL)
            continue;
        // Emptied first, so that a kind for which no names are found ends with a null list and not
        // with the objects of an earlier reading. Users of the lists therefore test for null.
        m_run.ObjectLists()[kind].Clear();
        const std::string word = GetObjectTypeDisplayName(kind);
        // The table list file counts for tables alone, and the callee opens it only when no filter
        // was given for them.
        const char* listFile = (kind == 0 && !tableListFile.empty()) ? tableListFile.c_str() : nullptr;
        if (ReadDataSourceStructure(session, m_run.ObjectFilters()[kind], listFile, word.c_str(), 5, kind,
                                    prefix, counter) < 0)
            failed = true;
        if (kind == 0 && m_run.ObjectLists()[0])
        {
            // The table parts are read over the same objects as components.
            IMVDBPtr<CMVDBUnknownList> tables(new CMVDBUnknownList());
            IMVDBListT<IMVDBObjectInfo>* list = m_run.ObjectLists()[0].Get();
            list->Reset();
            IMVDBObjectInfo* raw = nullptr;
            while (list->get_Next(&raw) == 0 && raw != nullptr)
            {
                // get_Next hands over a reference, which is given back once the object has been
                // added; without the release each table would stay in memory.
                tables->Add(raw);
                raw->Release();
                raw = nullptr;
            }
            // The walk has left the read position at the end, and later readers of the same list
            // would find it empty.
            list->Reset();
            ReadTableObjects(tables.Get(), false);
        }
    }
    if (sourceType == MVDB_DB_MySQL && m_run.ObjectFilters()[16].empty())
        NoteMariaDbEvents(session);
    // These steps compare the database with the lists of tables, functions and triggers, so they
    // can only run when the loop is through.
    if (sourceType == MVDB_DB_POSTGRESQL || sourceType == MVDB_DB_ENTERPRISEDB ||
        sourceType == MVDB_DB_VPOSTGRES)
    {
        NotePgCollations(session);
        const bool pgTarget = IsPostgresFamilyDbms(m_run.get_TargetDbms().primary.DbmsType);
        NotePgPartitions(session, m_run.ObjectLists()[0].Get(), pgTarget);
        // The target decides: within the family inheritance is carried over, and trigger functions
        // arrive as functions. Elsewhere they become trigger bodies, and those without a trigger
        // have to be named.
        if (pgTarget)
            CarryPgInheritance(session, m_run.ObjectLists()[0].Get());
        if (!IsPostgresFamilyDbms(m_run.get_TargetDbms().primary.DbmsType))
            NoteUncalledTriggerFunctions(session, m_run.ObjectLists()[7].Get(), m_run.ObjectLists()[8].Get());
    }
    PrintMemoryStatus(m_run.GetTrace(), "After reading database structure");
    ConsoleOnly(")");
    char line[64];
    std::snprintf(line, sizeof line, failed ? " Failed (%ld sec)" : " OK (%ld sec)", seconds());
    ConsoleOnly(line);
    return 0;
}

// Reads one kind. The names come from the first source that gives any: the template passed in, the
// table list file, then the project. The session lists the matching objects, and each gets its
// source script or, for project files, its file's text. No names at all is a success that prints
// nothing and leaves the list as it was.
int SourceStructureReader::ReadDataSourceStructure(IMVDBDatabaseSession* session,
                                                   const std::string& templateText, const char* tableListFile,
                                                   const char* kindWord, int flags, int kind,
                                                   std::string& prefix, int& counter)
{
    MV_PROFILE_SCOPE("Migrava::ReadDataSourceStructure");
    if (session == nullptr || kind < 0 || kind >= kObjectKindCount)
        return -1;
    // Scripts are called files in all messages; the stylesheet below still gets "script", for
    // which the word is turned back.
    const std::string word = std::strcmp(kindWord, "script") == 0 ? "file" : kindWord;
    int cacheCount = 1000000;
    GetParam<IMVDBDatabaseSession, int>(session, "CACHE_OBJECTS_COUNT", &cacheCount);
    std::string names = templateText;
    // Settled before the file or the project can fill names, so it says whether the caller gave
    // the template. Names from the other two sources get an additional flag in the search below.
    const int isTemplate = names.empty() ? 0 : 1;
    SetParam<IMVDBDatabaseSession, int>(session, "OBJECT_NAME_IS_TEMPLATE", &isTemplate);

    DB_VERSION_INFO version;
    session->get_DbmsVersion(&version);
    if (names.empty() && tableListFile != nullptr && *tableListFile != '\0')
    {
        std::string text;
        const std::string given = tableListFile;
        // The path is tried as given, then under the output folder, then under the current folder;
        // the first that can be read wins.
        if (!ReadSourceFile(given, text, nullptr) &&
            !ReadSourceFile(MakeAbsolutePath(m_run.OutputFolder(), given), text, nullptr) &&
            !ReadSourceFile(CombinePath(GetCurrentDir(), given, true), text, nullptr))
        {
            LogPrintF("\nERROR: Reading the table list file: %s: %s", given.c_str(), std::strerror(errno));
            return -1;
        }
        names = TableListTemplate(text, version.primary.DbmsType == 1 ? "| " : "|");
    }
    if (names.empty() && !m_run.ProjectXml().empty())
    {
        const std::shared_ptr<xml::XMLTransformer> transformer = m_run.GetTransformHelper(120);
        if (!transformer)
            LogTrace("\nERROR: the object list stylesheet is not loaded");
        else
        {
            // The transformer is shared by all kinds, so input and parameters of the kind before
            // must go. ReadScriptFileInto asks for the same helper later to find the prepared
            // texts in its file map.
            transformer->Reset();
            if (m_run.OptionsDocument())
                transformer->SetDocumentParameter("Options", m_run.OptionsDocument());
            // The kind word is a literal string parameter, never XPath text.
            const bool loaded = transformer->SetTextParameter("obj_type", word == "file" ? "script" : word) &&
                                transformer->LoadInput(m_run.ProjectXml(), "");
            // This stands between loading and running so that the transformation already sees the
            // prepared texts in place of the files on disk.
            if (loaded && kind == 12 && m_run.TwoSteps())
                PreprocessScriptFiles(session, *transformer);
            if (loaded && transformer->Transform(MigravaXslt::SessionExtensions(session)))
            {
                std::string selected = Trim(transformer->GetResult());
                // The stylesheet ends each name with a separator, and the last one is cut: "A|B|"
                // becomes "A|B". Trimming comes first, or a line break at the end would be cut in
                // its place.
                if (!selected.empty())
                    selected.pop_back();
                names = selected;
            }
            else
                LogTraceF("\nERROR: the object list of the project failed: %s",
                          transformer->GetLastErrorText().c_str());
        }
    }
    if (names.empty())
        return 0;

    WriteToLog("\nReading " + word + "s (template " + names + ")...");
    // The counter belongs to the caller but counts a single kind, so it starts again here.
    counter = 0;
    const auto started = std::chrono::steady_clock::now();
    PrintMemoryStatus(m_run.GetTrace(), "reading database structure");

    // The kind's list gathers the objects the session lists.
    IMVDBPtr<CObjectInfoList> gathered(new CObjectInfoList());
    int listed = 0;
    // Names that did not come from the caller's template carry one more bit: flags of 5 become 37.
    const int listFlags = isTemplate ? flags : (flags | 32);
    if (word == "command")
    {
        // Command objects of the cache by their ids ("1, 2, ").
        std::istringstream ids(names);
        std::string id;
        // The text "1, 2, " splits into "1", " 2" and " ". Trimming makes the last one empty and
        // it is skipped, as is an id the session does not know.
        while (std::getline(ids, id, ','))
        {
            id = Trim(id);
            IMVDBObjectInfo* object = nullptr;
            if (!id.empty() && session->get_ObjectId(std::atoi(id.c_str()), &object) == 0 &&
                object != nullptr)
            {
                gathered->Add(object);
                object->Release();
            }
        }
    }
    else
    {
        // The session's name list splits the names and searches each name or pattern.
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> named;
        listed = session->get_Objects(kind, names.c_str(), named.GetAddressOf(), listFlags);
        IMVDBObjectInfo* raw = nullptr;
        int next = 0;
        // The code 300 says that the source has no query for this kind, so there is nothing to
        // walk through then or after an error.
        while (listed >= 0 && listed != 300 && named && (next = named->get_Next(&raw)) == 0 && raw != nullptr)
        {
            gathered->Add(raw);
            raw->Release();
            raw = nullptr;
        }
        // An error in the middle of the walk is treated like a failed listing, so that a list cut
        // short is not taken for the complete one.
        if (listed >= 0 && listed != 300 && next < 0)
            listed = next;
    }
    if (listed == 300)
    {
        // In the count line, after its comma: "(12 tables,0 triggers,packages Not supported)".
        LogPrint((prefix + word + "s Not supported").c_str());
        prefix = ",";
        // Besides the message, the names asked for are recorded, so the "Not read:" list shows
        // what the user will miss.
        NoteNotRead(session, kind, names, "the source's reader has no query for them");
        m_run.ObjectLists()[kind].Clear();
        return -1;
    }
    if (listed < 0)
    {
        LogPrint("Failed");
        m_run.OnDatabaseSessionError(nullptr);
        m_run.ObjectLists()[kind].Clear();
        return listed;
    }
    IMVDBListT<IMVDBObjectInfo>* list = gathered.Get();
    int count = 0;
    list->get_Length(&count);
    // When nothing is gathered the size is estimated from the request: "A|B|C" has two separators
    // and counts as 3.
    if (count == 0)
        count = static_cast<int>(std::count(names.begin(), names.end(), '|')) + 1;
    if (m_run.GetDataSource() != "FIXED")
    {
        LogTraceF("\n\tObjects count %d", count);
        LogTraceF("\n\tCache objects count %d", cacheCount);
        // From this size on the system tables are cached. File lists are left out by the test
        // above, as they have no system tables to read.
        if (count >= cacheCount)
            session->CacheSystemTables();
    }
    // The schema's default; the option is a text (an INI file's value).
    int precacheCount = 100;
    GetStrParam<IMVDBDatabaseSession, int>(session, "PRECACHE_TABLES_COUNT", &precacheCount);
    static const int kPrecached[] = {2, 1, 3, 0, 30, 10, 6, 7, 32, 9, 8, 4, 35, 28, 29, 46, 72, 27};
    const int type = version.primary.DbmsType;
    // Precaching is switched off for small requests and for sources outside the list: with a limit
    // of 100, 99 objects switch it off while 100 leave the setting alone.
    if (count < precacheCount ||
        std::find(std::begin(kPrecached), std::end(kPrecached), type) == std::end(kPrecached))
    {
        const bool off = false;
        SetParam<IMVDBDatabaseSession, bool>(session, "PRECACHE_OBJECTS", &off);
    }
    // Unset, the option takes its schema default (on); the session keeps the value so that its
    // lists read the same one.
    bool precache = true;
    GetParam<IMVDBDatabaseSession, bool>(session, "PRECACHE_OBJECTS", &precache);
    SetParam<IMVDBDatabaseSession, bool>(session, "PRECACHE_OBJECTS", &precache);
    SetParam<IMVDBDatabaseSession, bool>(session, "MAIN_PRECACHE_OBJECTS", &precache);
    LogTraceF("\n\tPrecaching objects: %d", precache ? 1 : 0);
    LogTraceF("\n\tPrecaching tables count: %d\n", precacheCount);

    // From here on the kind has its list. A failure in the loop below ends the loop but keeps the
    // list, unlike a failed listing above, which clears it.
    m_run.ObjectLists()[kind] = IMVDBPtr<IMVDBListT<IMVDBObjectInfo>>(list);

    if (!m_run.ProjectXml().empty() && kind == 0)
    {
        const std::shared_ptr<xml::XMLTransformer> transformer = m_run.GetTransformHelper(120);
        if (transformer)
        {
            transformer->Reset();
            if (m_run.OptionsDocument())
                transformer->SetDocumentParameter("Options", m_run.OptionsDocument());
            // The result of this run is not read: what counts is what the stylesheet does to the
            // session through its extension functions. It needs the tables, so it follows the
            // listing.
            transformer->SetTextParameter("obj_type", "rows_search");
            if (transformer->LoadInput(m_run.ProjectXml(), ""))
                transformer->Transform(MigravaXslt::SessionExtensions(session));
        }
    }

    list->Reset();
    for (;;)
    {
        IMVDBObjectInfo* raw = nullptr;
        const int next = list->get_Next(&raw);
        IMVDBPtr<IMVDBObjectInfo> object;
        // Takes over the reference from get_Next, so each way out of the loop body releases the
        // object.
        object.Attach(raw);
        if (next == 100 || !object)
            break;
        if (next < 0)
        {
            LogPrint("Failed");
            m_run.OnDatabaseSessionError(nullptr);
            break;
        }
        // Counted before the script is made, so an object whose script fails is still part of the
        // number printed.
        ++counter;
        std::string script;
        if (SetObjectTransformParams(object.Get(), script) != 0)
        {
            LogPrint("Failed");
            m_run.OnDatabaseSessionError(nullptr);
            break;
        }
        LogTraceF("\nSource script:\n%s\n", script.c_str());
        // An empty script is no error: it marks an object without a body, such as a script file of
        // the project, which gets its name and text from its attributes.
        if (script.empty())
        {
            std::string name = ObjectAttribute(object.Get(), "name");
            if (name.empty())
                name = ObjectAttribute(object.Get(), "object");
            if (!name.empty())
                object->set_Name(name.c_str());
            const std::string file = ObjectAttribute(object.Get(), "file");
            if (!file.empty())
                ReadScriptFileInto(object.Get(), file);
            // The project names the converted file (relative to the output folder, no extension).
            std::string ddlFile;
            const std::string given = ObjectAttribute(object.Get(), "DDLFile");
            // A target file already set on the object takes precedence; the project's name fills
            // the gap only.
            if (!given.empty() && (!GetDDLFileParam(object.Get(), ddlFile) || ddlFile.empty()))
                SetDDLFileParam(object.Get(), given);
        }
    }
    // The file is written after the loop because it walks the same list from the start and moves
    // its read position.
    WriteProjectObjectsFile(list);
    WriteToLog("Ok");
    list->Reset();
    const std::string plural = counter == 1 ? "" : "s";
    ConsoleOnly(prefix + std::to_string(counter) + " " + word + plural);
    prefix = ",";
    WriteToLog(" (" + std::to_string(counter) + " " + word + plural + ", " +
               std::to_string(ElapsedMs(started)) + " msec)");
    return 0;
}

// First step of a two-step run: passes each script file of the project through the parser and puts
// the parser's version of the text into the transformer's file map. ReadScriptFileInto later takes
// it from there.
void SourceStructureReader::PreprocessScriptFiles(IMVDBDatabaseSession* session,
                                                  xml::XMLTransformer& transformer)
{
    MV_PROFILE_SCOPE("Migrava::PreprocessScriptFiles");
    const std::string folder = "source";
    if (CreateDirectoryPath(folder) != 0)
        LogTraceF("\nERROR: the folder %s could not be created: %s", folder.c_str(), std::strerror(errno));
    // A copy of the map, from path to text. Changes reach the transformer only through SetFileMap
    // at the end.
    xml::FileMap files = transformer.GetFileMap();
    std::set<std::string> written;
    for (auto& entry : files)
    {
        std::string text;
        if (!ReadSourceFile(entry.first, text, nullptr))
        {
            LogTraceF("\nERROR: the script file %s could not be read for preprocessing: %s",
                      entry.first.c_str(), std::strerror(errno));
            // The entry stays as it was, so one unreadable script does not hold up the others and
            // is dealt with when its object is read.
            continue;
        }
        IMVDBSQLParser* parser = nullptr;
        if (CreateParser(session, &parser, std::string()) < 0 || parser == nullptr)
        {
            LogTraceF("\nERROR: no parser for preprocessing the script file %s", entry.first.c_str());
            continue;
        }
        parser->set_Mode("");
        parser->set_Log(GetGlobalLog());
        parser->set_DatabaseInfo(session);
        parser->set_Query(text.c_str());
        // A text the grammar refuses is still prepared; its conversion reports the error.
        parser->Parse(false);
        std::string prepared;
        // An empty result leaves the entry alone, since an empty text would be taken to mean that
        // nothing was prepared.
        if (parser->get_Query(prepared) == 0 && !prepared.empty())
            entry.second = prepared;
        // The parser was made for this file alone and is released before the next turn, ahead of
        // the continue below.
        parser->Release();
        if (entry.second.empty())
            continue;
        // The first step's result is kept beside the run: one file per script, by its own name.
        const size_t cut = entry.first.find_last_of("/\\");
        const std::string base = cut == std::string::npos ? entry.first : entry.first.substr(cut + 1);
        std::string name = base;
        // Scripts from different folders may share a file name and would overwrite each other
        // here: the second "a.sql" is written as "2_a.sql", the third as "3_a.sql".
        for (int n = 2; !written.insert(name).second; ++n)
            name = std::to_string(n) + "_" + base;
        std::ofstream(CombinePath(folder, name, true), std::ios::binary) << entry.second;
    }
    transformer.SetFileMap(files);
}

// Gives a script object its body as XML, from the prepared text or from the file. If the file
// cannot be read, the object keeps just its path and gets no body.
void SourceStructureReader::ReadScriptFileInto(IMVDBObjectInfo* object, const std::string& file)
{
    SetOption<std::string>(object, "FilePath", &file);
    std::string text;
    bool isUtf8 = false;
    // A two-step run converts the text its first step prepared.
    const std::shared_ptr<xml::XMLTransformer> objectList =
        m_run.TwoSteps() ? m_run.GetTransformHelper(120) : nullptr;
    const xml::FileMap files = objectList ? objectList->GetFileMap() : xml::FileMap();
    const auto prepared = files.find(file);
    if (prepared != files.end() && !prepared->second.empty())
    {
        std::string unused;
        // The file is read again just to learn its encoding, which the prepared text no longer
        // tells; the content read here is dropped.
        ReadSourceFile(file, unused, &isUtf8);
        text = prepared->second;
    }
    else if (!ReadSourceFile(file, text, &isUtf8) &&
             !ReadSourceFile(CombinePath(GetCurrentDir(), file, true), text, &isUtf8))
        return;
    const DbmsDescriptor target = m_run.get_TargetDbms().primary;
    const DbmsDescriptor& source = m_run.SourceVersion().primary;
    // For these targets and sources one line break is added at the end, even when the text already
    // has one.
    if (target.DbmsType == 47 || target.DbmsType == 75 || target.DbmsType == 15 || target.DbmsType == 73 ||
        target.DbmsType == 2 || (target.DbmsType == 3 && (target.SubType == 0 || target.SubType == 2)) ||
        source.DbmsType == 2 || (source.DbmsType == 3 && source.SubType >= 0 && source.SubType <= 2))
        text += "\n";
    SetOption<bool>(object, "IsUtf8", &isUtf8);
    // A text read in the wrong encoding, or holding a character the code page of the output lacks,
    // fails its file by the place, never as an empty body or a '?'.
    size_t line = 0;
    size_t column = 0;
    std::string what;
    if (FindUncarriedCharacter(text, line, column, what))
    {
        const std::string reason = "line " + std::to_string(line) + ", column " + std::to_string(column) +
                                   ": " + what +
                                   (IsAnsiCodePageUtf8() ? "; [common] ansi_codepage names the code page of "
                                                           "a script that is not UTF-8"
                                                         : "");
        SetOption<std::string>(object, "BodyUnreadable", &reason);
        const std::string empty = "<Script><Body></Body></Script>";
        SetOption<std::string>(object, "BodyXML", &empty);
        return;
    }
    // Escaping keeps characters such as "<" and "&" in the script from being read as XML.
    const std::string body = "<Script><Body>" + MVXslt::EscapeXmlText(text) + "</Body></Script>";
    SetOption<std::string>(object, "BodyXML", &body);
}

// Gives the object's source script in out. An empty out with the result 0 means that there is
// nothing to build from, while a nonzero result is a failure; the caller treats the two
// differently. Stored scripts are reused where possible, since a table comes through here more
// than once.
int SourceStructureReader::SetObjectTransformParams(IMVDBObjectInfo* object, std::string& out)
{
    MV_PROFILE_SCOPE("Migrava::SetObjectTransformParams");
    out.clear();
    if (object == nullptr)
        return -1;
    bool exclude = false;
    GetParam<IMVDBObjectInfo, bool>(object, "Exclude", &exclude);
    if (exclude)
    {
        // An excluded object gets an empty script stored as well, so that one made before the
        // exclusion is not picked up later.
        SetOption<std::string>(object, "SourceScript", &out);
        return 0;
    }
    bool dirty = true;
    GetParam<IMVDBObjectInfo, bool>(object, "Dirty", &dirty);
    // An object marked as not dirty keeps its stored script without any check of how it was made.
    // Unless told otherwise an object counts as dirty.
    if (!dirty)
    {
        GetParam<IMVDBObjectInfo, std::string>(object, "SourceScript", &out);
        return 0;
    }
    // The object's body; a table that holds none gets its Table element built from the session.
    std::string body;
    if (object->get_BodyXML(body) < 0)
        body.clear();
    if (body.empty() && m_run.SourceSession())
    {
        // A table's Table element, or a table part's own element with its children.
        CXMLDatabaseInfoBuilder builder(m_run.SourceSession().Get());
        IMVDBPtr<IMVDBTableInfo> table;
        const bool isTable =
            object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) == 0 && table;
        const int built =
            isTable ? builder.GetTable(object, body, false) : builder.PlainObjectToXml(object, body);
        // A failed build counts as having no body and is not stored. A good one is kept on the
        // object, so that it need not be built from the session again.
        if (built != 0)
            body.clear();
        else if (!body.empty())
            SetOption<std::string>(object, "BodyXML", &body);
    }
    if (body.empty())
    {
        SetOption<std::string>(object, "SourceScript", &out);
        return 0;
    }
    IMVDBDatabaseInfo2* info = object->get_DatabaseInfo();
    if (info == nullptr)
        return -1;
    // The transformer belongs to the database info and is shared by its objects, which is why it
    // is reset before it is used below.
    const std::shared_ptr<xml::XMLTransformer> transformer = info->GetSQLScriptTransformer();
    if (!transformer)
    {
        LogTrace("\nERROR: the source script stylesheet is not loaded");
        return -1;
    }
    bool comparison = false;
    GetParam<IMVDBDatabaseInfo2, bool>(info, "Comparison", &comparison);
    const std::string schema = ObjectText(object, &IMVDBObjectInfo::get_Schema);
    const std::string name = ObjectText(object, &IMVDBObjectInfo::get_Name);
    // The script follows from the body, the names and the comparison flag alone: asked again with
    // the same ones (a table is read, then converted), the object keeps the script it has.
    const std::string input =
        std::string(comparison ? "1" : "0") + '\x01' + schema + '\x01' + name + '\x01' + body;
    std::string builtFrom;
    // The whole input is compared, not a checksum. The separators between its parts keep schema
    // "a" with name "bc" apart from schema "ab" with name "c". An empty stored script does not
    // count and is built again.
    if (object->HasOption("SourceScriptInput") &&
        GetOption<std::string>(object, "SourceScriptInput", &builtFrom) && builtFrom == input &&
        GetOption<std::string>(object, "SourceScript", &out) && !out.empty())
    {
        out = Trim(out);
        return 0;
    }
    out.clear();
    transformer->Reset();
    // Schema and name go in as literal text, so a quote in them does no harm. The comparison flag
    // is an XPath expression, which is why it is written "true()" and not "true".
    if (!transformer->LoadInput(body, "") || !transformer->SetTextParameter("SCHEMA", schema) ||
        !transformer->SetTextParameter("OBJECT", name) ||
        !transformer->SetParameter("ComparisonSource", comparison ? "true()" : "false()") ||
        !transformer->Transform({MakeDatabaseInfoExtension(info)}))
    {
        LogTraceF("\nERROR: the source script of %s failed: %s", name.c_str(),
                  transformer->GetLastErrorText().c_str());
        return -1;
    }
    out = transformer->GetResult();
    // Script and input are stored together and only after success, so the input always describes
    // the script beside it. The stored text is untrimmed; callers get a trimmed copy here and on
    // the reuse path alike.
    SetOption<std::string>(object, "SourceScript", &out);
    SetOption<std::string>(object, "SourceScriptInput", &input);
    out = Trim(out);
    return 0;
}

// Writes the list of source files as XML into the output folder. It does so for one source type,
// and only when the session's UI_TYPE is "JSF" in any case; otherwise no file is touched.
void SourceStructureReader::WriteProjectObjectsFile(IMVDBListT<IMVDBObjectInfo>* list)
{
    std::string uiType;
    if (m_run.SourceSession())
        GetParam<IMVDBDatabaseSession, std::string>(m_run.SourceSession().Get(), "UI_TYPE", &uiType);
    if (list == nullptr || m_run.SourceVersion().primary.DbmsType != 57 ||
        strcasecmp(uiType.c_str(), "JSF") != 0)
        return;
    std::string text = "<migration_path path=\"\">";
    list->Reset();
    for (;;)
    {
        IMVDBObjectInfo* raw = nullptr;
        const int next = list->get_Next(&raw);
        IMVDBPtr<IMVDBObjectInfo> object;
        object.Attach(raw);
        // An error ends the walk but not the writing: the closing tag still follows, so the file
        // is well formed with the entries found so far.
        if (next < 0)
        {
            LogPrint("Failed");
            m_run.OnDatabaseSessionError(nullptr);
            break;
        }
        if (next == 100 || !object)
            break;
        const std::string file = ObjectAttribute(object.Get(), "file");
        const size_t dot = file.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
        // Only files ending in "srs" or "srf", in any case, get an entry; objects without a file
        // are passed over.
        if (!file.empty() &&
            (strcasecmp(extension.c_str(), "srs") == 0 || strcasecmp(extension.c_str(), "srf") == 0))
            text += MakeFolderEntry(file);
    }
    text += "</migration_path>";
    std::ofstream(PathManager::JoinPath(m_run.OutputFolder(), "project_objects.xml"),
                  std::ios::binary | std::ios::trunc)
        << text;
}

// Splits a path into the parts of one folder entry. For "src/app/main.srs" the last slash is at 7:
// the file is "main" with extension "srs", the folder is "src/app", and its own slash at 3 divides
// it into path "src" and name "app".
std::string SourceStructureReader::MakeFolderEntry(const std::string& path)
{
    const std::string trimmed = Trim(path);
    const size_t dot = trimmed.rfind('.');
    const size_t slash = trimmed.find_last_of("/\\");
    const std::string extension = dot == std::string::npos ? std::string() : trimmed.substr(dot + 1);
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot in front of the name belongs to a folder, so for "a.b/file" the name runs to the end
    // of the path and stays "file".
    const std::string fileName = trimmed.substr(
        nameStart, (dot == std::string::npos || dot < nameStart ? trimmed.size() : dot) - nameStart);
    const std::string folder = slash == std::string::npos ? std::string() : trimmed.substr(0, slash);
    const size_t folderSlash = folder.find_last_of("/\\");
    // A folder without a parent goes into the path and leaves the name empty: "app/x.srs" gives
    // path "app" and no name.
    const std::string folderName =
        folderSlash == std::string::npos ? std::string() : folder.substr(folderSlash + 1);
    const std::string folderPath = folderSlash == std::string::npos ? folder : folder.substr(0, folderSlash);
    return "<folder path=\"" + XmlAttributeValue(folderPath) + "\" name=\"" + XmlAttributeValue(folderName) +
           "\"><file name=\"" + XmlAttributeValue(fileName) + "\" ext=\"" + XmlAttributeValue(extension) +
           "\"/></folder>";
}
