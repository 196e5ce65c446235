// The dependency stylesheet through MakeDepend: fixture DatabaseInfo documents whose ids are
// placeholders ("@name") become registered objects; after a run each object's markers, options
// and links, and every script object created, are listed and compared with a golden list.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBUnknownList.h"
#include "ParserLoader.h"
#include "DatabaseInfoXslt.h"
#include "MVDBOptionAccess.h"
#include "ObjectKinds.h"

namespace
{

// A source database whose identity maximum query answers from a table of fixed values.
// A list of the objects it was given.
class CObjectList : public CMVDBListT<IMVDBObjectInfo>
{
public:
    // Hands out the next item with a reference added for the caller. 100 signals the end and -4 a
    // null out pointer. The position only moves forward, so one list can be walked once.
    int get_Next(IMVDBObjectInfo** item) override
    {
        if (item == nullptr)
            return -4;
        if (m_next >= items.size())
            return 100;
        *item = items[m_next++].Get();
        (*item)->AddRef();
        return 0;
    }
    std::vector<IMVDBPtr<IMVDBObjectInfo>> items;

private:
    size_t m_next = 0;
};

// Overrides object lookup and query execution with fixed answers and logs the requests in `asked`
// and `queries`, so a run needs no live database and a test can check what was requested.
class CDependInfo : public CMVDBDatabaseInfo
{
public:
    explicit CDependInfo(const DB_VERSION_INFO& version) : CMVDBDatabaseInfo(version) {}
    // Sequences: the one of the fixture's project, with its source text.
    int get_Objects(int32_t kind, const char*, const char* schema, const char* name,
                    IMVDBListT<IMVDBObjectInfo>** list, int32_t) override
    {
        if (list == nullptr)
            return -4;
        // Logged before the match below, so lookups that find nothing are recorded too. Kind 5
        // with "s" and "emp_seq" gives "5 s.emp_seq". Schema and name must not be null, as they
        // are appended to a string.
        asked.push_back(std::to_string(kind) + " " + schema + "." + name);
        // A lookup without a match still returns 0 with an empty list, so the caller sees "nothing
        // found" and not an error.
        IMVDBPtr<CObjectList> found(new CObjectList());
        if (kind == 5 && std::string(schema) == "s" && std::string(name) == "emp_seq")
        {
            IMVDBPtr<IMVDBObjectInfo> sequence;
            create_new_object(sequence.GetAddressOf(), 5);
            // The increment of 5 exists only in this source text. It reaches IdentityInc only when
            // the text is parsed, which the last test relies on.
            const std::string body =
                "<Sequence schema=\"s\" name=\"emp_seq\"><Body>CREATE SEQUENCE s.emp_seq "
                "INCREMENT BY 5</Body></Sequence>";
            ::SetParam(sequence.Get(), "BodyXML", &body);
            found->items.push_back(sequence);
        }
        *list = found.Get();
        (*list)->AddRef();
        return 0;
    }
    std::vector<std::string> asked;
    int ExecuteDatabaseQuery(const char* query, std::string& result) override
    {
        queries.push_back(query);
        const std::string text = query;
        // A query that asks for no maximum is logged as well, but fails with -1.
        if (text.find("max(") == std::string::npos)
            return -1;
        // The table is recognised in either quoting style, double quotes or backticks. 3000000000
        // is above 2147483647, the largest signed 32-bit value, so emp's identity needs BIGINT,
        // while 7 lets other tables become INT.
        result = text.find("\"emp\"") != std::string::npos || text.find("`emp`") != std::string::npos
                     ? "<Result><Row ident=\"3000000000\" /></Result>"
                     : "<Result><Row ident=\"7\" /></Result>";
        return 0;
    }
    std::vector<std::string> queries;
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that can't
    // be opened gives an empty string, which callers have to notice themselves.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FixturePath(const std::string& name)
{
    return std::string(MV_SOURCE_DIR) + "/odbc/builder/tests/fixtures/depend/" + name;
}

// An option that isn't set and one set to an empty text both come back as "". A test expecting "0"
// therefore also proves that the option was written.
std::string Text(IMVDBObjectInfo* object, const char* option)
{
    std::string text;
    if (object->HasOption(option))
        ::GetOption<std::string>(object, option, &text);
    return text;
}

// One run: the document with its placeholders replaced by the ObjectIDs of new objects.
class DependRun
{
public:
    // Registers an object for each placeholder and rewrites the document with the real ids.
    // Options are set afterwards with Set, and nothing is processed until Run.
    DependRun(int32_t sourceType, const std::string& fixture)
    {
        DB_VERSION_INFO version;
        version.primary.DbmsType = sourceType;
        version.primary.MajorVersion = sourceType == 4 ? 10 : 15;
        info = IMVDBPtr<CDependInfo>(new CDependInfo(version));
        const std::string text = ReadFile(FixturePath(fixture));
        // EXPECT and not ASSERT, because ASSERT returns from the function and can't be used in a
        // constructor. With a missing fixture the failure is recorded and the run goes on with an
        // empty document.
        EXPECT_FALSE(text.empty()) << fixture;
        // For <Column name="ID" id="@dept.ID" the groups are Column, the text name="ID" with its
        // leading space, and dept.ID. Excluding ">" keeps a match inside one tag, and ids without
        // "@" are left alone.
        const std::regex placeholder("<([A-Za-z]+)([^>]*?) id=\"@([^\"]+)\"");
        std::string out;
        auto begin = std::sregex_iterator(text.begin(), text.end(), placeholder);
        // End of the previous match; the text from here to the next match is copied unchanged.
        size_t last = 0;
        for (auto match = begin; match != std::sregex_iterator(); ++match)
        {
            const std::string element = (*match)[1];
            const std::string name = (*match)[3];
            IMVDBPtr<IMVDBObjectInfo> object;
            int32_t kind = MVDBIdentifierStringToType(element.c_str());
            // Element names without a kind give a negative number. They are registered as kind 28,
            // so they still get an id, and XMLName keeps the real element name.
            EXPECT_EQ(info->create_new_object(object.GetAddressOf(), kind < 0 ? 28 : kind), 0);
            ::SetParam(object.Get(), "XMLName", &element);
            int32_t id = 0;
            ::GetParam(object.Get(), "ObjectID", &id);
            // A column with an identity start is an identity column.
            const std::string tag =
                text.substr(match->position(), text.find('>', match->position()) - match->position());
            // The match stops at the closing quote of the id, so the tag was cut from the text up
            // to ">" to see attributes that follow the id as well.
            if (element == "Column" && tag.find("identity_start") != std::string::npos)
            {
                const bool identity = true;
                ::SetParam(object.Get(), "IsIdentity", &identity);
            }
            names[id] = name;
            order.push_back(id);
            objects[id] = object;
            out += text.substr(last, match->position() - last);
            out += "<" + element + std::string((*match)[2]) + " id=\"" + std::to_string(id) + "\"";
            last = match->position() + match->length();
        }
        // The tail after the last placeholder; without any placeholder this is the whole document.
        out += text.substr(last);
        document = out;
    }

    void Set(const std::string& name, const std::string& value) { ::SetParam(info.Get(), name, &value); }

    // The default of -1 processes all objects, an ObjectID just that one. Runs may be repeated on
    // the same container, which keeps the objects made earlier.
    int Run(int32_t selected = -1) { return info->MakeDepend(document.c_str(), selected); }

    // Searches by value, so duplicate names give the lowest id. An unknown name gives -1.
    int32_t IdOf(const std::string& name) const
    {
        for (const auto& entry : names)
            if (entry.second == name)
                return entry.first;
        return -1;
    }

    // The pointer is borrowed: `objects` holds the reference, so callers must not release it. An
    // unknown name yields null.
    IMVDBObjectInfo* Object(const std::string& name) { return objects[IdOf(name)].Get(); }

    // Names of the script objects the runs created, in creation order.
    void NameCreated()
    {
        // Starts after the last id already named, so a repeated call picks up only newer objects.
        // With 40 as the last id, 41 to 2039 are tried; gaps are skipped.
        int32_t top = order.empty() ? 0 : order.back();
        for (int32_t id = top + 1; id < top + 2000; ++id)
        {
            if (names.count(id) != 0)
                continue;
            IMVDBObjectInfo* found = nullptr;
            if (info->get_ObjectId(id, &found) != 0 || found == nullptr)
                continue;
            IMVDBPtr<IMVDBObjectInfo> object;
            // Takes over the reference from get_ObjectId without adding another.
            object.Attach(found);
            const std::string kind = Text(object.Get(), "XMLName");
            // The container's own objects (a sequence read for the project) are no scripts.
            if (kind == "SqlScripts" || kind.empty())
                continue;
            // The counter runs across kinds and calls: a third script of kind K is "new3:K", and
            // it keeps that name in later lists.
            names[id] = "new" + std::to_string(++created) + ":" + kind;
            order.push_back(id);
            objects[id] = object;
        }
    }

    std::string NameOf(IMVDBObjectInfo* object)
    {
        int32_t id = 0;
        ::GetParam(object, "ObjectID", &id);
        const auto found = names.find(id);
        // An object without a name is shown as "?" and its id, so an unexpected link is visible in
        // the list.
        return found != names.end() ? found->second : "?" + std::to_string(id);
    }

    // Every object: markers and options set, attributes of created ones, children, links.
    std::string List()
    {
        // Has to come first: the links and script children below are printed by name, and created
        // objects have none until this call.
        NameCreated();
        std::string text;
        for (const int32_t id : order)
        {
            IMVDBObjectInfo* object = objects[id].Get();
            std::string line = names[id] + ":";
            // The fixed sequence keeps lines comparable; options that are unset or empty are left
            // out.
            for (const char* option : {"Exclude", "NeedDepend", "SplitElementP", "Nullable", "IsIdentity",
                                       "IdentityInc", "IdentityMax", "TargetDataType"})
            {
                const std::string value = Text(object, option);
                if (!value.empty())
                    line += std::string(" ") + option + "=" + value;
            }
            IMVDBPtr<IMVDBColumnInfo> column;
            if (object->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) == 0 && column)
            {
                IMVDBPtr<IMVDBDataTypeInfo> type;
                // Success may come without a type object, so the pointer is tested as well as the
                // result.
                if (column->get_ExistingDataTypeInfo(type.GetAddressOf()) >= 0 && type &&
                    !Text(type.Get(), "ReferencedDataType").empty())
                    line += " type-linked";
            }
            // The id is left out because it depends on numbering, and NeedDepend is already
            // covered by the options above.
            for (const auto& attribute : *object->get_Attributes())
                if (attribute.first != "id" && attribute.first != "NeedDepend")
                    line += " @" + attribute.first + "=" + attribute.second;
            for (const int32_t child : *object->get_ChildObjects())
            {
                IMVDBObjectInfo* found = nullptr;
                if (info->get_ObjectId(child, &found) == 0 && found != nullptr)
                {
                    IMVDBPtr<IMVDBObjectInfo> held;
                    held.Attach(found);
                    // A SqlScripts child is replaced by the scripts inside it. Other children show
                    // their name attribute, or column if there is none; one of the two must exist,
                    // because at() throws otherwise.
                    if (Text(held.Get(), "XMLName") == "SqlScripts")
                        for (const int32_t script : *held->get_ChildObjects())
                            line += " script(" + (names.count(script) ? names[script] : "?") + ")";
                    else
                        line +=
                            " child(" + Text(held.Get(), "XMLName") + " " +
                            (held->get_Attributes()->count("name") ? held->get_Attributes()->at("name")
                                                                   : held->get_Attributes()->at("column")) +
                            ")";
                }
            }
            std::vector<std::string> links;
            for (IMVDBObjectInfo* other : *object->get_Depends())
            {
                int32_t mine = -1;
                const int result = object->GetDepend(other, &mine);
                // A link to dept.pk with level 3 is listed as "dept.pk@3"; "x" stands for a listed
                // object for which GetDepend gives no level.
                links.push_back(NameOf(other) + "@" +
                                (result == 0 ? std::to_string(mine) : std::string("x")));
            }
            // Sorting keeps the sequence of get_Depends out of the golden list.
            std::sort(links.begin(), links.end());
            for (const std::string& link : links)
                line += " -> " + link;
            text += line + "\n";
        }
        return text;
    }

    // Tests also read the logged queries and lookups from here.
    IMVDBPtr<CDependInfo> info;
    std::string document;
    std::map<int32_t, std::string> names;
    // Holds a reference to each named object, which keeps pointers from Object valid as long as
    // the run exists.
    std::map<int32_t, IMVDBPtr<IMVDBObjectInfo>> objects;
    // Fixture objects in document order, then created ones; the last entry is where NameCreated
    // resumes.
    std::vector<int32_t> order;
    int created = 0;
};

void ExpectGolden(const std::string& golden, const std::string& actual)
{
    const std::string path = FixturePath(golden);
    // With the variable set, the golden file is rewritten first and then compared with itself, so
    // the changed file has to be checked by hand. The temporary stream is closed at the end of the
    // statement, before the file is read back.
    if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
        std::ofstream(path, std::ios::binary) << actual;
    EXPECT_EQ(ReadFile(path), actual) << golden;
}

struct DependCase
{
    // The part before the dot also becomes the test's name, so it must be unique and consist of
    // letters, digits or underscores.
    const char* golden;
    int32_t source;
    std::map<std::string, std::string> options;
};

class MakeDependGolden : public ::testing::TestWithParam<DependCase>
{
};

TEST_P(MakeDependGolden, GivesTheGoldenList)
{
    const DependCase& c = GetParam();
    DependRun run(c.source, "company.xml");
    for (const auto& option : c.options)
        run.Set(option.first, option.second);
    // A failed run stops here, before its list is compared or written as a golden file.
    ASSERT_EQ(run.Run(), 0);
    ExpectGolden(c.golden, run.List());
}

// The ora case writes EXCLUDED_COLUMNS with a space after the comma and a later test writes it
// without, so both spellings are exercised.
INSTANTIATE_TEST_SUITE_P(
    Targets, MakeDependGolden,
    ::testing::Values(
        DependCase{"ora.txt",
                   7,
                   {{"TARGET_DB", "ORA"},
                    {"GENERATE_DROP_TABLE", "1"},
                    {"GENERATE_DROP_INDEX", "1"},
                    {"PK_UNIQUE_INDEXES", "0"},
                    {"MIGRATION_SEQUENCE", "0"},
                    {"EXCLUDED_COLUMNS", "GONE_A, GONE_B"}}},
        DependCase{"mysql.txt",
                   7,
                   {{"TARGET_DB", "MySQL"},
                    {"PK_UNIQUE_INDEXES", "1"},
                    {"MIGRATION_SEQUENCE", "1"},
                    {"EXCLUDED_COLUMNS", "ID"}}},
        DependCase{"mssql.txt",
                   4,
                   {{"TARGET_DB", "Microsoft SQL Server"},
                    {"GENERATE_DROP_TABLE", "1"},
                    {"GENERATE_DROP_INDEX", "1"},
                    {"MIGRATION_SEQUENCE", "2"},
                    {"CONVERT_INDEXES", "0"},
                    {"CONVERT_CHECK_CONSTRAINTS", "0"}}},
        DependCase{"informix.txt", 7, {{"TARGET_DB", "INFORMIX"}, {"CONVERT_COMMENTS", "1"}}},
        DependCase{"db2.txt",
                   7,
                   {{"TARGET_DB", "DB2"}, {"REMOVE_SPECIAL_COLUMNS", "1"}, {"NOT_GENERATE_INDEX", "0"}}}),
    [](const ::testing::TestParamInfo<DependCase>& info)
    {
        std::string name = info.param.golden;
        return name.substr(0, name.find('.'));
    });

TEST(MakeDepend, StylesheetIsWellFormed)
{
    const std::string command =
        std::string("xmllint --noout ") + MV_SOURCE_DIR + "/resources/depend/MakeDepend.xslt";
    // Needs xmllint on the path; a missing tool fails the test too. Only well-formed XML is
    // checked, not whether the stylesheet compiles.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(MakeDepend, MySqlToMySqlPutsIdentityKeysIntoCreateTable)
{
    DependRun run(4, "company.xml");
    run.Set("TARGET_DB", "MySQL");
    ASSERT_EQ(run.Run(), 0);
    std::string value;
    // The test never sets this parameter: the run itself writes it to the container.
    ASSERT_TRUE(::GetParam(run.info.Get(), "ConstraintsForIdentityInCreateTable", &value));
    EXPECT_EQ(value, "1");
    // The identity column's key is left to CREATE TABLE; the bigint identity stays BIGINT and the
    // integer one becomes INT.
    EXPECT_EQ(Text(run.Object("dept.pk"), "Exclude"), "1");
    EXPECT_EQ(Text(run.Object("emp.EMP_ID.t"), "TargetDataType"), "BIGINT");
    EXPECT_EQ(Text(run.Object("dept.ID.t"), "TargetDataType"), "INT");
    EXPECT_EQ(Text(run.Object("emp.EMP_ID"), "IdentityMax"), "3000000000");
    // The maximum query names table and column delimited.
    bool asked = false;
    // Searches the whole log, so the test doesn't depend on how many queries ran or in which
    // sequence.
    for (const std::string& query : run.info->queries)
        asked = asked || query == "select max(`EMP_ID`) as ident from `s`.`emp`";
    EXPECT_TRUE(asked);
}

TEST(MakeDepend, ExcludedColumnsAreWholeNames)
{
    DependRun run(7, "company.xml");
    run.Set("TARGET_DB", "ORA");
    run.Set("EXCLUDED_COLUMNS", "ID");
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(Text(run.Object("emp.ID"), "Exclude"), "1");
    // EMP_ID contains "ID", so a substring comparison would exclude it here.
    EXPECT_EQ(Text(run.Object("emp.EMP_ID"), "Exclude"), "0");
    EXPECT_EQ(Text(run.Object("emp.DEPT"), "Exclude"), "0");
}

TEST(MakeDepend, ASelectedObjectRunAfterAnAllObjectsRunMakesNoSecondDropScript)
{
    DependRun run(7, "company.xml");
    run.Set("TARGET_DB", "ORA");
    run.Set("GENERATE_DROP_TABLE", "1");
    run.Set("GENERATE_DROP_INDEX", "1");
    ASSERT_EQ(run.Run(), 0);
    // Listing now gives the first run's scripts their names, so anything added by a later run
    // would show up as an extra line.
    const std::string first = run.List();
    // The table is processed again from its saved element: nothing new is made.
    const std::string reset = "1";
    ::SetOption<std::string>(run.Object("dept"), "NeedDepend", &reset);
    ASSERT_EQ(run.Run(run.IdOf("dept")), 0);
    EXPECT_EQ(Text(run.Object("dept"), "NeedDepend"), "0");
    EXPECT_EQ(run.List(), first);
    // An index, its links and markers cleared, gets its own links back (its table is found around
    // its saved element) and no second drop script.
    IMVDBObjectInfo* index = run.Object("dept.ix_name");
    // With the old links gone, those found below can only come from the next run.
    index->ClearDepends();
    ::SetOption<std::string>(index, "NeedDepend", &reset);
    ::SetOption<std::string>(index, "Exclude", &reset);
    ASSERT_EQ(run.Run(run.IdOf("dept.ix_name")), 0);
    EXPECT_EQ(Text(index, "Exclude"), "0");
    EXPECT_EQ(Text(index, "NeedDepend"), "0");
    int32_t level = -1;
    EXPECT_EQ(index->GetDepend(run.Object("dept"), &level), 0);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(index->GetDepend(run.Object("dept.pk"), &level), 0);
    EXPECT_EQ(level, 3);
    const std::string second = run.List();
    // The created objects are numbered from new1, so this allows ten at most. A fixture change
    // that adds scripts needs a new limit here.
    EXPECT_EQ(second.find("new11"), std::string::npos) << second;
    // An unknown object id changes nothing.
    ASSERT_EQ(run.Run(987654), 0);
    EXPECT_EQ(run.List(), second);
}

TEST(MakeDepend, ATableWithoutColumnsLeftIsExcluded)
{
    DependRun run(7, "company.xml");
    run.Set("TARGET_DB", "ORA");
    // These are all the columns of the table "gone", while emp keeps others and stays included.
    run.Set("EXCLUDED_COLUMNS", "GONE_A,GONE_B");
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(Text(run.Object("gone"), "Exclude"), "1");
    EXPECT_EQ(Text(run.Object("emp"), "Exclude"), "0");
    // The project's column with export "No".
    EXPECT_EQ(Text(run.Object("emp.NOTE"), "Exclude"), "1");
    // The project's sequence makes its mapped column an identity.
    EXPECT_EQ(Text(run.Object("emp.EMP_ID"), "IsIdentity"), "1");
}

TEST(MakeDepend, AProjectSequenceMakesItsColumnAnIdentityWithTheParsedIncrement)
{
    InstallDatabaseInfoObjectParser(MV_BUILDER_TEST_PARSER);
    // SQLite sources parse with the Common grammar: here the small sequence grammar.
    DependRun run(40, "company.xml");
    run.Set("TARGET_DB", "ORA");
    ASSERT_EQ(run.Run(), 0);
    // Comparing the whole log also proves that the sequence was looked up exactly once.
    EXPECT_EQ(run.info->asked, std::vector<std::string>{"5 s.emp_seq"});
    EXPECT_EQ(Text(run.Object("emp.EMP_ID"), "IsIdentity"), "1");
    EXPECT_EQ(Text(run.Object("emp.EMP_ID"), "IdentityInc"), "5");
    // The parser is chosen outside any single run, so the default is put back for the tests that
    // follow.
    InstallDatabaseInfoObjectParser();
}

} // namespace
