// The data-access query library over the Access sample file: every stored query's text, fields
// and parameters against golden texts, the calls out of order, and the factory of the library file.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "AccessTestFile.h"
#include "CMVDBSQLDaoLibrary.h"
#include "MVDBFactory.h"
#include "SkipWhenMissing.h"

namespace
{

// An empty path means that the sample is not there; the tests check for that before they open
// anything.
std::string SampleFile()
{
    return MvTest::AccessTestFile();
}

// A macro rather than a function, so that a return inside MV_SKIP_MISSING would leave the calling
// test itself. The do-while makes it a single statement that takes a semicolon.
#define SKIP_WITHOUT_SAMPLE()                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (SampleFile().empty())                                                                            \
            MV_SKIP_MISSING("the Access sample file nwind.mdb is not there");                                \
    } while (false)

// Fetches the library's last error as text, and its number if code is given. Without error
// information it returns an empty string and leaves code as it was, so callers set code to 0
// first.
std::string ErrorText(CMVDBSQLDaoLibrary& library, int* code = nullptr)
{
    IMVDBPtr<IMVDBErrorInfo> error;
    if (library.get_ErrorInfo(error.GetAddressOf()) != 0 || !error)
        return std::string();
    if (code != nullptr)
        error->get_Code(code);
    // The text is read in two calls: the first, without a buffer, only asks for the length, the
    // second fills a buffer with one byte more for the terminating zero. The final resize cuts
    // that byte off again.
    unsigned length = 0;
    error->get_Description(nullptr, 0, &length);
    std::string text(length + 1, '\0');
    error->get_Description(&text[0], length + 1, &length);
    text.resize(length);
    return text;
}

// "name (Type), ..." of the open query's fields or parameters.
std::string Listed(CMVDBSQLDaoLibrary& library, bool fields)
{
    // Starting at -1 keeps the loop from running if the count call fails without setting it.
    int count = -1;
    EXPECT_EQ(fields ? library.GetFieldCount(&count) : library.GetParameterCount(&count), 0);
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        std::string name, type;
        EXPECT_EQ(fields ? library.GetFieldName(i, name) : library.GetParameterName(i, name), 0);
        EXPECT_EQ(fields ? library.GetFieldTypeName(i, type) : library.GetParameterTypeName(i, type), 0);
        // The blank before the first entry belongs to the golden format, so an empty list leaves
        // nothing at all after the colon of its heading.
        text += std::string(i == 0 ? " " : ", ") + name + " (" + type + ")";
    }
    return text;
}

struct GoldenQuery
{
    std::string name;
    std::string text; // SQL with line feeds, then the field and parameter lines
};

// Splits the golden file at its "=== name" lines; the lines up to the next such line become that
// query's text, each with its line feed put back. Lines before the first heading are ignored. A
// file that cannot be opened gives an empty list, which the caller has to notice.
std::vector<GoldenQuery> ReadGolden()
{
    std::ifstream in(std::string(MV_TEST_DIR) + "/tests/nwind_queries.txt");
    std::vector<GoldenQuery> queries;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, 4, "=== ") == 0)
            queries.push_back({line.substr(4), std::string()});
        else if (!queries.empty())
            queries.back().text += line + "\n";
    }
    return queries;
}

} // namespace

TEST(DaoLibrary, EveryStoredQueryOfTheSampleGivesItsGoldenTextFieldsAndParameters)
{
    SKIP_WITHOUT_SAMPLE();
    const std::vector<GoldenQuery> golden = ReadGolden();
    // Without this count a missing or shortened golden file would let the loop below pass with
    // little or nothing compared.
    ASSERT_EQ(golden.size(), 22u);
    CMVDBSQLDaoLibrary library;
    ASSERT_EQ(library.OpenDatabase(SampleFile().c_str()), 0) << ErrorText(library);
    for (const GoldenQuery& query : golden)
    {
        SCOPED_TRACE(query.name);
        // The database stays open for the whole loop, and each round opens one query by name and
        // closes it again.
        ASSERT_EQ(library.OpenQueryDef(query.name.c_str()), 0) << ErrorText(library);
        std::string sql;
        ASSERT_EQ(library.GetSQL(sql), 0);
        // Line breaks are CR LF, as Access writes them.
        std::string lines;
        // Checks that a carriage return precedes each line feed, then leaves carriage returns out
        // of the copy, since the golden texts hold line feeds only.
        for (size_t i = 0; i < sql.size(); ++i)
        {
            if (sql[i] == '\n')
            {
                EXPECT_TRUE(i > 0 && sql[i - 1] == '\r') << "a line feed without carriage return at " << i;
            }
            if (sql[i] != '\r')
                lines += sql[i];
        }
        // Put together in the layout of the golden file, so that a single comparison covers SQL,
        // fields and parameters. The SQL has to end with a line break for the fields heading to
        // start on its own line.
        const std::string actual = lines + "--- fields:" + Listed(library, true) +
                                   "\n--- parameters:" + Listed(library, false) + "\n";
        EXPECT_EQ(actual, query.text);
        EXPECT_EQ(library.CloseQueryDef(), 0);
    }
    EXPECT_EQ(library.CloseDatabase(), 0);
}

// Covers the named types and also the gaps between and around them. An unassigned number is no
// error: the call still returns 0 and gives "Noname". No database has to be open for this.
TEST(DaoLibrary, TypeNamesFollowTheDataTypeNumbers)
{
    const std::pair<short, const char*> cases[] = {
        {1, "Boolean"}, {2, "Byte"},   {3, "Integer"},     {4, "Long"},    {6, "Single"},  {7, "Double"},
        {8, "Date"},    {10, "Text"},  {11, "Longbinary"}, {12, "Memo"},   {15, "dbGUID"}, {5, "Noname"},
        {9, "Noname"},  {0, "Noname"}, {13, "Noname"},     {16, "Noname"}, {-1, "Noname"}};
    CMVDBSQLDaoLibrary library;
    for (const auto& c : cases)
    {
        // Filled beforehand, so that a call which leaves its output alone cannot pass.
        std::string name = "before";
        EXPECT_EQ(library.GetTypeName(c.first, name), 0);
        EXPECT_EQ(name, c.second) << c.first;
    }
}

TEST(DaoLibrary, CallsWithoutAnOpenDatabaseOrQueryFailOrLeaveTheirOutputs)
{
    CMVDBSQLDaoLibrary library;
    // Without an open query GetSQL reports success and leaves its output alone, whereas the count
    // and name calls return -1. Callers therefore cannot tell from GetSQL's result whether a text
    // was delivered.
    std::string sql = "unchanged";
    EXPECT_EQ(library.GetSQL(sql), 0);
    EXPECT_EQ(sql, "unchanged");
    int count = 7;
    EXPECT_EQ(library.GetFieldCount(&count), -1);
    EXPECT_EQ(library.GetParameterCount(&count), -1);
    std::string name = "x";
    EXPECT_EQ(library.GetFieldName(0, name), -1);
    EXPECT_EQ(library.GetFieldTypeName(0, name), -1);
    EXPECT_EQ(library.OpenQueryDef("Invoices"), -1);
    EXPECT_NE(ErrorText(library).find("no database is open"), std::string::npos);
    // Closing is allowed with nothing open, and any number of times.
    for (int twice = 0; twice < 2; ++twice)
    {
        EXPECT_EQ(library.CloseQueryDef(), 0);
        EXPECT_EQ(library.CloseDatabase(), 0);
    }
}

TEST(DaoLibrary, AFileThatIsNoAccessDatabaseIsRefusedWithTheReason)
{
    SKIP_WITHOUT_SAMPLE();
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/mv_dao_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string text = std::string(folder) + "/text.mdb";
    const std::string cut = std::string(folder) + "/cut.mdb";
    std::ofstream(text) << "not an Access file\n";
    {
        // The cut file starts with the sample's genuine first 4096 bytes, so it looks right at its
        // start but lacks what follows. The inner block closes the input before the cases run; the
        // output stream is a temporary that closes at the end of its statement.
        std::ifstream in(SampleFile(), std::ios::binary);
        std::string head(4096, '\0');
        in.read(&head[0], static_cast<std::streamsize>(head.size()));
        std::ofstream(cut, std::ios::binary) << head;
    }
    const struct
    {
        std::string path;
        int code;
        const char* words;
    } cases[] = {{std::string(folder) + "/missing.mdb", 3024, "Could not find file"},
                 {text, 3343, "Unrecognized database format"},
                 {cut, 3343, "Unrecognized database format"},
                 {folder, 3024, "Could not find file"}};
    // A folder given as the path is reported like a missing file, with 3024, while a file with
    // unusable content gives 3343. The message has to name the path in both situations.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A new object for each case, so that no error of the previous one can satisfy the checks.
        CMVDBSQLDaoLibrary library;
        EXPECT_EQ(library.OpenDatabase(c.path.c_str()), -1);
        int code = 0;
        const std::string error = ErrorText(library, &code);
        EXPECT_EQ(code, c.code);
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        // A failed open leaves no database behind: queries are refused, yet closing still
        // succeeds.
        EXPECT_EQ(library.OpenQueryDef("Invoices"), -1);
        EXPECT_EQ(library.CloseDatabase(), 0);
    }
    // The files go first, because rmdir removes only an empty folder.
    std::remove(text.c_str());
    std::remove(cut.c_str());
    rmdir(folder);
}

TEST(DaoLibrary, AMissingQueryOrFieldFailsAndSaysWhy)
{
    SKIP_WITHOUT_SAMPLE();
    CMVDBSQLDaoLibrary library;
    ASSERT_EQ(library.OpenDatabase(SampleFile().c_str()), 0);
    EXPECT_EQ(library.OpenQueryDef("No Such Query"), -1);
    int code = 0;
    EXPECT_NE(ErrorText(library, &code).find("no stored query 'No Such Query'"), std::string::npos);
    EXPECT_EQ(code, 3265);
    std::string sql = "unchanged";
    // The failed OpenQueryDef left no query open, so GetSQL leaves its output as it does before
    // any query was opened.
    EXPECT_EQ(library.GetSQL(sql), 0);
    EXPECT_EQ(sql, "unchanged");

    // Names are found ignoring letter case; an index outside the fields empties the output.
    ASSERT_EQ(library.OpenQueryDef("ten most expensive products"), 0);
    // This query has two fields, so 2 is the first index past the end and -1 lies below the start.
    // The output is filled again before each call, since each has to empty it by itself.
    for (int index : {2, -1})
    {
        std::string out = "x";
        EXPECT_EQ(library.GetFieldName(index, out), -1);
        EXPECT_EQ(out, "");
        out = "x";
        EXPECT_EQ(library.GetFieldTypeName(index, out), -1);
        EXPECT_EQ(out, "");
        out = "x";
        EXPECT_EQ(library.GetParameterName(index, out), -1);
        EXPECT_EQ(out, "");
    }
    // The last call that failed was the one for a parameter, and its message has replaced those
    // about fields.
    EXPECT_NE(ErrorText(library).find("no parameter"), std::string::npos);
}

TEST(DaoLibrary, ReopeningReplacesWhatIsHeldAndDestroyingClosesIt)
{
    SKIP_WITHOUT_SAMPLE();
    // Created on the heap and counted by AddRef, because the last Release has to destroy it; the
    // other tests here that use the class directly keep it as a local variable and do not count.
    auto* library = new CMVDBSQLDaoLibrary();
    library->AddRef();
    ASSERT_EQ(library->OpenDatabase(SampleFile().c_str()), 0);
    ASSERT_EQ(library->OpenQueryDef("Invoices"), 0);
    // Opening a database over an open one also closes the query held from it, which the next lines
    // prove by GetSQL leaving its output alone.
    ASSERT_EQ(library->OpenDatabase(SampleFile().c_str()), 0);
    std::string sql = "unchanged";
    EXPECT_EQ(library->GetSQL(sql), 0);
    EXPECT_EQ(sql, "unchanged") << "the query of the earlier database is closed";
    ASSERT_EQ(library->OpenQueryDef("Invoices"), 0);
    // Opens a second query without closing the first, which has to be replaced and freed.
    ASSERT_EQ(library->OpenQueryDef("Catalog"), 0);
    EXPECT_EQ(library->GetSQL(sql), 0);
    EXPECT_EQ(sql.compare(0, 18, "SELECT DISTINCTROW"), 0);
    EXPECT_EQ(library->Release(), 0); // the sanitizer's leak check sees what stays held
}

TEST(DaoLibrary, TheLibraryFileHandsOutItsObjectByIdOnly)
{
    const std::string path = std::string(MV_BIN_DIR) + "/MVDBSQLDaoLibrary.so";
    // RTLD_NOW resolves the library's functions at once, so one that cannot be found fails here
    // with a reason and not in a later call. RTLD_LOCAL keeps its symbols from serving other
    // libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto factory = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"));
    ASSERT_NE(factory, nullptr);

    // Set to some address other than null, which is never followed, so that the check can see the
    // factory clearing it. The same is done with out and other below.
    IMVDBErrorInfo* error = reinterpret_cast<IMVDBErrorInfo*>(&handle);
    EXPECT_EQ(factory(IMVDBSQLDaoLibrary::GetIDI(), nullptr, &error), -1);
    EXPECT_EQ(error, nullptr);

    // An unknown id has to fail and also clear the output, so that a caller who skips the result
    // does not use a stale pointer.
    void* out = &handle;
    EXPECT_EQ(factory("IDIMVDBManager2", &out, &error), -1);
    EXPECT_EQ(out, nullptr);

    IMVDBSQLDaoLibrary* library = nullptr;
    ASSERT_EQ(factory(IMVDBSQLDaoLibrary::GetIDI(), reinterpret_cast<void**>(&library), &error), 0);
    ASSERT_NE(library, nullptr);
    void* unknown = nullptr;
    // A successful QueryInterface adds a reference that has to be released separately. That is why
    // two Release calls end this test and only the second one is expected to return 0.
    EXPECT_EQ(library->QueryInterface(IMVDBUnknown::GetIDI(), &unknown), 0);
    EXPECT_EQ(unknown, static_cast<IMVDBUnknown*>(library));
    void* other = &handle;
    EXPECT_EQ(library->QueryInterface("IDIMVDBManager2", &other), -1);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(library->QueryInterface(nullptr, &other), -1);
    EXPECT_EQ(library->QueryInterface(IMVDBUnknown::GetIDI(), nullptr), -1);
    // The sample is needed only for this part, so without it the factory and interface checks
    // still run and the test is not skipped.
    if (!SampleFile().empty())
    {
        ASSERT_EQ(library->OpenDatabase(SampleFile().c_str()), 0);
        ASSERT_EQ(library->OpenQueryDef("Ten Most Expensive Products"), 0);
        int count = 0;
        EXPECT_EQ(library->GetFieldCount(&count), 0);
        EXPECT_EQ(count, 2);
    }
    static_cast<IMVDBUnknown*>(unknown)->Release();
    EXPECT_EQ(library->Release(), 0);
}
