// A client built only from the published interfaces loads MVParser.so through its factory, hands
// it a database info of its own and parses: the parser reaches the client's database info, log
// and error object by slot, and the client reaches the parser the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "PublishedClient.h"
#include "PublishedParser.h"

namespace fs = std::filesystem;

namespace
{

// A database info that knows its product and a few options; every other operation answers -3.
class CClientDatabaseInfo final : public CClientObject<IMVDBDatabaseInfo2>
{
public:
    explicit CClientDatabaseInfo(int32_t dbms) : CClientObject<IMVDBDatabaseInfo2>("IDIMVDBDatabaseInfo2")
    {
        m_version.primary.DbmsType = dbms;
    }

    // The id of the older interface is mapped to the newer one, so a caller asking for either gets
    // this same object. Both pointers are checked first because strcmp must not see a null id; the
    // base class then receives the request unchanged.
    int QueryInterface(const char* id, void** out) override
    {
        if (out != nullptr && id != nullptr && std::strcmp(id, "IDIMVDBDatabaseInfo") == 0)
            id = "IDIMVDBDatabaseInfo2";
        return CClientObject<IMVDBDatabaseInfo2>::QueryInterface(id, out);
    }
    // No option has a value here: the name is noted and the answer is 1 with a null value. Writing
    // the null matters, as the caller would otherwise be left with whatever its variable held.
    int GetOption(const char* name, const char*, void** value) override
    {
        asked.insert(name);
        *value = nullptr;
        return 1;
    }
    int SetOption(const char*, const char*, void*) override { return -3; }
    bool HasOption(const char*) override { return false; }
    bool GetOptionType(const char*, std::string&) override { return false; }
    bool IsEmpty() override { return true; }
    int get_BodyXML(std::string&) override { return -3; }

    // Hands out the member itself, valid only while this object lives. Reads through this pointer
    // are not counted in versionReads.
    DB_VERSION_INFO* GetDbmsVersionPtr() override { return &m_version; }
    int get_DbmsVersion(DB_VERSION_INFO* version) override
    {
        // Lets the test prove that the parser really fetched the version from this object.
        ++versionReads;
        *version = m_version;
        return 0;
    }
    int GetDatabaseName(char*, unsigned, unsigned*) override { return -3; }
    int GetDbmsName(char*, unsigned, unsigned*) override { return -3; }
    int GetDataSourceNameText(std::string&) override { return -3; }
    int GetDriverName(std::string&) override { return -3; }
    int GetDriverVersion(std::string&) override { return -3; }
    int GetOdbcVersion(std::string&) override { return -3; }
    int GetDatabaseNameText(std::string&) override { return -3; }
    int GetCatalogName(std::string&) override { return -3; }
    int GetDbmsNameText(std::string&) override { return -3; }
    int GetDbmsVersionText(std::string&) override { return -3; }
    int get_DataTypes(IMVDBListT<IMVDBDataTypeInfo>**) override { return -3; }
    int get_IdentifierCase(int32_t*) override { return -3; }
    int GetIdentifierQuoteText(std::string&) override { return -3; }
    int ExecuteDatabaseQueryCached(const char*, std::string&, bool) override { return -3; }
    int GetProcedureCallObject(MVDBProcedureCall*) override { return -3; }
    int CallProcedure(MVDBProcedureCall, std::string&) override { return -3; }
    int get_QuotedIdentifierCase(int32_t*) override { return -3; }
    int GetDefaultSchemaText(std::string&) override { return -3; }
    std::shared_ptr<XMLTransformer> GetTransformer(int32_t) override { return nullptr; }
    std::shared_ptr<XMLTransformer> GetSQLScriptTransformer() override { return nullptr; }
    int create_new_object(IMVDBObjectInfo**, int32_t) override { return -3; }
    int CreateObject(const char*, const char*, const char*, int32_t) override { return -3; }
    int SetInputStream(std::istream*) override { return -3; }
    int GetInputStream(std::istream**) override { return -3; }
    int SetOutputStream(std::ostream*) override { return -3; }
    int GetOutputStream(std::ostream**) override { return -3; }
    int SetEmulatedDbmsName(const char*) override { return -3; }
    int set_ObjectId(int32_t, IMVDBObjectInfo*) override { return -3; }
    int get_ObjectId(int32_t, IMVDBObjectInfo**) override { return -3; }
    int MakeDepend(const char*, int32_t) override { return -3; }
    int AddObjectsToCache(int32_t, const char*, const char*, const char*, IMVDBListT<IMVDBUnknown>*) override
    {
        return -3;
    }
    int get_Objects(int32_t, const char*, IMVDBListT<IMVDBObjectInfo>**, int32_t) override { return -3; }
    int get_Objects(int32_t, const char*, const char*, const char*, IMVDBListT<IMVDBObjectInfo>**,
                    int32_t) override
    {
        return -3;
    }
    int GetObjectsFromCache(IMVDBListT<IMVDBUnknown>**, int32_t, bool) override { return -3; }
    int GetCachedObjects(int32_t, const char*, const char*, const char*, IMVDBListT<IMVDBUnknown>**,
                         int32_t) override
    {
        return -3;
    }
    int AddIdentifierTarget(int32_t, const char*, const char*, const char*, const char*, const char*) override
    {
        return -3;
    }
    int GetIdentifierTarget(int32_t, const char*, const char*, const char*, const char*,
                            std::string&) override
    {
        return -3;
    }
    int AddIdentifierType(const char*, const char*) override { return -3; }
    int GetIdentifierType(const char*, std::string&) override { return -3; }
    CNormalizeName* get_NormalizeName() override { return nullptr; }

    // A set, so an option asked for several times still counts once.
    std::set<std::string> asked;
    int versionReads = 0;

private:
    DB_VERSION_INFO m_version;
};

// The caller's error object of the parser factory.
class CClientError final : public CClientObject<IMVDBError>
{
public:
    CClientError() : CClientObject<IMVDBError>("IDIMVDBError") {}
    // The message is cut to the buffer, terminator included, but the length reported is that of
    // the whole message.
    void GetErrorMessage(char* buffer, uint16_t size, uint16_t* length) override
    {
        std::snprintf(buffer, size, "%s", message.c_str());
        *length = static_cast<uint16_t>(message.size());
    }
    const char* GetErrorMessage() override { return message.c_str(); }
    // The prefix shows in a failing check which of the two setters the library called.
    void SetSystemError(const char* context) override { message = std::string("system: ") + context; }
    void SetErrorMessage(const char* text) override { message = text != nullptr ? text : ""; }

    std::string message;
};

// Lives at namespace scope because the test never detaches it from the parser, so it must outlast
// every parser that holds it.
CClientLog g_log;

// The factory's signature asks for an IMVDBErrorInfo pointer, but the parser library's callers
// pass their own IMVDBError in that place, hence the cast. The result arrives as a void pointer
// and is taken as an IMVDBSQLParser without conversion. Any result other than 0 becomes null, so
// callers need to check only the pointer.
IMVDBSQLParser* CreateParser(MVDBLIBCreateInstanceFn factory, const char* request, IMVDBError** error)
{
    void* out = nullptr;
    const int result = factory(request, &out, reinterpret_cast<IMVDBErrorInfo**>(error));
    return result == 0 ? static_cast<IMVDBSQLParser*>(out) : nullptr;
}

// Fetches the last error, copies its description and only then releases the object, since the text
// is read from it. A parser without an error object yields a fixed text, which keeps the failure
// messages of the assertions readable.
std::string ErrorDescription(IMVDBSQLParser* parser)
{
    IMVDBErrorInfo* error = nullptr;
    if (parser->get_LastError(&error) != 0 || error == nullptr)
        return "<no error object>";
    const std::string text =
        CopyOut([&](char* b, unsigned s, unsigned* l) { return error->get_Description(b, s, l); });
    error->Release();
    return text;
}

TEST(PublishedParserClient, ParsesForAClientDatabaseInfo)
{
    const MVDBLIBCreateInstanceFn factory = LoadFactory(std::string(MV_BIN_DIR) + "/MVParser.so");
    ASSERT_NE(factory, nullptr);
    IMVDBError* noError = nullptr;
    // The request joins two parts in one string: the interface id IDIMVDBSQLParser and the name of
    // the library to serve it, MVParserAnsi.dll.
    IMVDBSQLParser* parser = CreateParser(factory, "IDIMVDBSQLParserMVParserAnsi.dll", &noError);
    ASSERT_NE(parser, nullptr);
    void* unknown = nullptr;
    // Asking for the base interface must lead to the same address. It also adds a reference, which
    // the Release below gives back, leaving the one from the factory.
    ASSERT_EQ(parser->QueryInterface("IDIMVDBUnknown", &unknown), 0);
    EXPECT_EQ(unknown, static_cast<void*>(parser));
    EXPECT_EQ(parser->Release(), 1);

    // Lives on the stack and is reference counted, so the parser must have dropped it before the
    // test returns; the Count check near the end confirms that.
    CClientDatabaseInfo info(11);
    {
        EXPECT_EQ(parser->set_Log(&g_log), 0);
        ASSERT_EQ(parser->set_DatabaseInfo(&info), 0);
        // The parser read the product and its options from the client's object.
        EXPECT_GT(info.versionReads, 0);
        EXPECT_EQ(info.asked.count("EXT_PARSER_SIZE"), 1u);
        EXPECT_EQ(info.asked.count("OPTION_VARYING_PARSING"), 1u);
        IMVDBDatabaseInfo2* held = nullptr;
        ASSERT_EQ(parser->get_DatabaseInfo(&held), 0);
        EXPECT_EQ(held, &info);
        // The getter added a reference for the caller; without this Release the final count of
        // info would not return to 0.
        held->Release();
        // A deliberately invalid non-null start value that is never dereferenced: finding null
        // afterwards proves that the parser wrote to it.
        IMVDBObjectInfo* converting = reinterpret_cast<IMVDBObjectInfo*>(1);
        EXPECT_EQ(parser->get_ConvertingObject(&converting), 1);
        EXPECT_EQ(converting, nullptr);

        // An empty mode selects the plain XML output checked below; the same parser is switched to
        // colouring later on.
        ASSERT_EQ(parser->set_Mode(""), 0);
        ASSERT_EQ(parser->SetGrammarFlag(false), 0);
        ASSERT_EQ(parser->set_Query("SELECT a, b FROM t WHERE a = 1;"), 0);
        // The description is fetched only when the assertion fails, because the streamed part is
        // not evaluated otherwise.
        ASSERT_EQ(parser->Parse(true), 0) << ErrorDescription(parser);
        std::string serial;
        ASSERT_EQ(parser->get_SerialText(serial), 0);
        EXPECT_EQ(serial.rfind("<?xml version=\"1.0\" ?><SQL>", 0), 0u) << serial;
        // The pattern starts at the closing bracket of the opening tag, so it matches whatever
        // attributes that tag carries.
        EXPECT_NE(serial.find(">WHERE</T__WHERE>"), std::string::npos) << serial;
        std::string result;
        ASSERT_EQ(parser->get_ParseResult(result), 0);
        // In this mode the result is the serial text itself, so both getters must agree.
        EXPECT_EQ(result, serial);
        EXPECT_NE(parser->ParseToString().find("WHERE"), std::string::npos);
        IMVDBErrorInfo* last = nullptr;
        ASSERT_EQ(parser->get_LastError(&last), 0);
        ASSERT_NE(last, nullptr);
        // Starts at -1 so that the 0 expected below can only come from the call.
        int code = -1;
        EXPECT_EQ(last->get_Code(&code), 0);
        EXPECT_EQ(code, 0);
        last->Release();

        // A text the grammar refuses and recovers from is no failure of Parse: the unexpected token
        // and its code lines reach the client's log.
        g_log.calls.clear();
        ASSERT_EQ(parser->set_Query("SELECT FROM FROM WHERE"), 0);
        EXPECT_EQ(parser->Parse(true), 0);
        // The two entries are joined, so the checks hold whichever of the two operations received
        // each message.
        const std::string logged = g_log.calls["Print"] + g_log.calls["WriteLog"];
        EXPECT_NE(logged.find("unexpected token FROM"), std::string::npos) << logged;
        EXPECT_NE(logged.find("Code lines:"), std::string::npos) << logged;

        // Colouring output comes wrapped.
        ASSERT_EQ(parser->set_Mode("-CL"), 0);
        ASSERT_EQ(parser->set_Query("SELECT a FROM t"), 0);
        ASSERT_EQ(parser->Parse(false), 0) << ErrorDescription(parser);
        ASSERT_EQ(parser->get_ParseResult(result), 0);
        EXPECT_EQ(result.rfind("<Coloring>", 0), 0u) << result;
    }
    // The answer 0 means that the client held the last reference. This has to come before the
    // count of info is checked, because a living parser still holds the database info.
    EXPECT_EQ(parser->Release(), 0);
    // Every reference the parser took on the client's database info was given back.
    EXPECT_EQ(info.Count(), 0);
    // The parser's messages reached the client's trace.
    EXPECT_NE(g_log.Traced().find("Parsing..."), std::string::npos);
}

TEST(PublishedParserClient, LoadFailureReachesTheCallersErrorObject)
{
    // A copy of the library in a folder without grammars forwards the request to the named library.
    const fs::path folder = fs::temp_directory_path() / ("published_parser_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // Overwriting lets the test run again over a folder left by an earlier process that had the
    // same id.
    fs::copy_file(fs::path(MV_BIN_DIR) / "MVParser.so", folder / "MVParser.so",
                  fs::copy_options::overwrite_existing);
    const MVDBLIBCreateInstanceFn factory = LoadFactory((folder / "MVParser.so").string());
    ASSERT_NE(factory, nullptr);
    CClientError error;
    // Here the error argument is an input: it points to an object the caller already owns, which
    // the library fills in. The other test passes a pointer that is null.
    IMVDBError* errorPointer = &error;
    void* out = nullptr;
    // The part after the interface id names a library that does not exist, so forwarding has to
    // fail with -10.
    EXPECT_EQ(factory("IDIMVDBSQLParserMVParserMissing.dll", &out,
                      reinterpret_cast<IMVDBErrorInfo**>(&errorPointer)),
              -10);
    EXPECT_EQ(out, nullptr);
    // Only the start of the message is compared, as the text after the library name may differ
    // between systems.
    EXPECT_EQ(error.message.rfind("Can't load library MVParserMissing.dll", 0), 0u) << error.message;
    // The object is on the stack, so a reference still held by the library would dangle once the
    // test returns.
    EXPECT_EQ(error.Count(), 0);
    fs::remove_all(folder);
}

} // namespace
