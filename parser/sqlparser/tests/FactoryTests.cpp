// The MVParser library loaded as a caller loads it: in-process parser beside a Grammar folder,
// forwarding to a named parser library otherwise, and the load failures.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "IMVDBSQLParser.h"
#include "TestSupport.h"

using namespace sqlparsertest;
namespace fs = std::filesystem;

namespace
{

MVDBLIBCreateInstanceFn LoadFactory(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr
               ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"))
               : nullptr;
}

int Create(MVDBLIBCreateInstanceFn factory, const std::string& request, IMVDBPtr<IMVDBSQLParser>& parser,
           IMVDBError* error = nullptr)
{
    IMVDBErrorInfo* errorArgument = reinterpret_cast<IMVDBErrorInfo*>(static_cast<IMVDBUnknown*>(error));
    return factory(request.c_str(), parser.GetVoidAddressOf(), error != nullptr ? &errorArgument : nullptr);
}

// The factory's grammar preload object, null when the factory gives none.
IMVDBPtr<IMVDBGrammarPreload> Preloader(MVDBLIBCreateInstanceFn factory)
{
    IMVDBPtr<IMVDBGrammarPreload> preload;
    if (factory != nullptr)
        factory(IMVDBGrammarPreload::GetIDI(), preload.GetVoidAddressOf(), nullptr);
    return preload;
}

// A folder holding copies of the library and one stand-in, without a Grammar folder.
fs::path LonelyFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("sqlparser_factory_" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const char* name : {"MVParser.so", "MVDBParserOracleOCI.so"})
        fs::copy_file(fs::path(MV_BIN_DIR) / name, folder / name, fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(MV_BIN_DIR) / "MVParser.so", folder / "MVParserSelf.so",
                  fs::copy_options::overwrite_existing);
    return folder;
}

} // namespace

TEST(Factory, GrammarBesideTheLibraryGivesAParserThatSerialises)
{
    MVDBLIBCreateInstanceFn factory = LoadFactory(std::string(MV_BIN_DIR) + "/MVParser.so");
    ASSERT_NE(nullptr, factory);
    IMVDBPtr<IMVDBSQLParser> parser;
    ASSERT_EQ(0, Create(factory, "IDIMVDBSQLParserMVParserAnsi.dll", parser));
    auto info = MakeInfo(11);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    parser->set_Query("SELECT a, b FROM t WHERE a = 1;");
    ASSERT_EQ(0, parser->Parse(true));
    std::string serial;
    parser->get_SerialText(serial);
    EXPECT_EQ(0u, serial.rfind("<?xml version=\"1.0\" ?><SQL>", 0)) << serial;
    EXPECT_EQ(1u, serial.find("?xml"));
    EXPECT_NE(std::string::npos,
              serial.find("<T__WHERE type=\"TOKEN\" line=\"0\" pos=\"19\">WHERE</T__WHERE>"));
    EXPECT_TRUE(xml::CreateXMLDocument(serial) != nullptr);

    // A database the grammar does not serve, and names that are no grammar library.
    auto oracle = MakeInfo(1);
    EXPECT_EQ(-4, parser->set_DatabaseInfo(oracle.Get()));
    IMVDBPtr<IMVDBSQLParser> other;
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParserMVDBParserOracleOCI.dll", other));
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParserMVParser../Ansi.dll", other));
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParserMVParserNoSuchGrammar.dll", other));
    EXPECT_EQ(-1, Create(factory, "IDIMVDBOtherThingMVParserAnsi.dll", other));
    EXPECT_EQ(-1, factory("IDIMVDBSQLParserMVParserAnsi.dll", nullptr, nullptr));
}

TEST(Factory, WithoutGrammarTheNamedLibraryIsLoadedFromTheLibraryFolder)
{
    const fs::path folder = LonelyFolder();
    MVDBLIBCreateInstanceFn factory = LoadFactory((folder / "MVParser.so").string());
    ASSERT_NE(nullptr, factory);
    IMVDBPtr<CTestError> error(new CTestError());
    IMVDBPtr<IMVDBSQLParser> parser;

    EXPECT_EQ(-10, Create(factory, "IDIMVDBSQLParserMVParserMissing.dll", parser, error.Get()));
    EXPECT_EQ(0u, error->message.rfind("Can't load library MVParserMissing.dll (lasterror = ", 0))
        << error->message;
    EXPECT_NE(std::string::npos, error->message.find("No such file"));

    // The stand-in of an outside API library answers that the API is not available.
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParserMVDBParserOracleOCI.dll", parser, error.Get()));
    EXPECT_EQ("MVDBParserOracleOCI: the product's API is not available", error->message);

    // Names outside the pattern are never loaded; a forwarded request carries no library name,
    // so a library without grammar that names itself answers -1.
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParser../MVParser.dll", parser, error.Get()));
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParserlibc.so.6", parser, error.Get()));
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParserMVParserSelf.dll", parser, error.Get()));
    EXPECT_EQ(nullptr, parser.Get());
    fs::remove_all(folder);
}

TEST(Factory, APreloadedGrammarServesTheNextParserOfItsName)
{
    const std::string path = std::string(MV_BIN_DIR) + "/MVParser.so";
    MVDBLIBCreateInstanceFn factory = LoadFactory(path);
    ASSERT_NE(nullptr, factory);
    const IMVDBPtr<IMVDBGrammarPreload> preloader = Preloader(factory);
    ASSERT_TRUE(preloader);
    const auto preload = [&](const char* library) { return preloader->PreloadGrammar(library); };
    // Names the factory would not build a parser for here start nothing.
    EXPECT_EQ(-1, preload(nullptr));
    EXPECT_EQ(-1, preload("MVParser../Ansi.dll"));
    EXPECT_EQ(-1, preload("MVDBParserOracleOCI.dll"));

    auto serialOf = [&](IMVDBPtr<IMVDBSQLParser>& parser)
    {
        auto info = MakeInfo(11);
        EXPECT_EQ(0, parser->set_DatabaseInfo(info.Get()));
        EXPECT_EQ(0, parser->set_Mode(""));
        parser->set_Query("SELECT a, b FROM t WHERE a = 1;");
        EXPECT_EQ(0, parser->Parse(true));
        std::string serial;
        parser->get_SerialText(serial);
        return serial;
    };
    ASSERT_EQ(0, preload("MVParserAnsi.dll"));
    IMVDBPtr<IMVDBSQLParser> preloaded, direct;
    ASSERT_EQ(0, Create(factory, "IDIMVDBSQLParserMVParserAnsi.dll", preloaded));
    ASSERT_EQ(0, Create(factory, "IDIMVDBSQLParserMVParserAnsi.dll", direct));
    const std::string serial = serialOf(preloaded);
    EXPECT_NE(std::string::npos, serial.find(">WHERE</T__WHERE>"));
    EXPECT_EQ(serial, serialOf(direct));

    // A grammar whose files are missing fails at the parser's creation, as without the preload.
    ASSERT_EQ(0, preload("MVParserNoSuchGrammar.dll"));
    IMVDBPtr<IMVDBSQLParser> missing;
    EXPECT_EQ(-1, Create(factory, "IDIMVDBSQLParserMVParserNoSuchGrammar.dll", missing));
    EXPECT_EQ(nullptr, missing.Get());

    // Beside a library without a Grammar folder nothing is loaded.
    const fs::path folder = LonelyFolder();
    const IMVDBPtr<IMVDBGrammarPreload> lonely = Preloader(LoadFactory((folder / "MVParser.so").string()));
    ASSERT_TRUE(lonely);
    EXPECT_EQ(-1, lonely->PreloadGrammar("MVParserAnsi.dll"));
    fs::remove_all(folder);
}

TEST(Factory, ScriptOfAThousandStatementsSerialises)
{
    MVDBLIBCreateInstanceFn factory = LoadFactory(std::string(MV_BIN_DIR) + "/MVParser.so");
    ASSERT_NE(nullptr, factory);
    IMVDBPtr<IMVDBSQLParser> parser;
    ASSERT_EQ(0, Create(factory, "IDIMVDBSQLParserMVParserAnsi.dll", parser));
    auto info = MakeInfo(11);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    // The raw tree nests one level per statement.
    std::string script;
    for (int i = 0; i < 1000; ++i)
        script += "UPDATE t SET a = " + std::to_string(i) + ";\n";
    parser->set_Query(script.c_str());
    ASSERT_EQ(0, parser->Parse(true));
    std::string serial;
    parser->get_SerialText(serial);
    EXPECT_NE(std::string::npos, serial.find(">999<"));
}

TEST(Factory, ApiStandInsHandOutNothingAndKeepTheCallersErrorObject)
{
    for (const char* name :
         {"MVDBParserSybaseAPI", "MVDBParserOracleOCI", "MVDBParserCommonAPI", "MVDBParserMySQLAPI"})
    {
        SCOPED_TRACE(name);
        MVDBLIBCreateInstanceFn factory = LoadFactory(std::string(MV_BIN_DIR) + "/" + name + ".so");
        ASSERT_NE(nullptr, factory);
        IMVDBPtr<CTestError> error(new CTestError());
        IMVDBErrorInfo* given = reinterpret_cast<IMVDBErrorInfo*>(static_cast<IMVDBUnknown*>(error.Get()));

        // A null out pointer: nothing is touched, not even the error object.
        IMVDBErrorInfo* argument = given;
        EXPECT_EQ(-1, factory("IDIMVDBSQLParser", nullptr, &argument));
        EXPECT_EQ(given, argument);
        EXPECT_EQ("", error->message);

        for (const char* id : {"IDIMVDBSQLParser", "IDIMVDBUnknown", static_cast<const char*>(nullptr)})
        {
            void* out = &argument; // not null on the way in
            EXPECT_EQ(-1, factory(id, &out, &argument));
            EXPECT_EQ(nullptr, out);
            EXPECT_EQ(given, argument);
        }
        EXPECT_EQ(std::string(name) + ": the product's API is not available", error->message);

        // No error object, or no place for one: the answer is the same and nothing is read.
        IMVDBErrorInfo* empty = nullptr;
        void* out = nullptr;
        EXPECT_EQ(-1, factory("IDIMVDBSQLParser", &out, &empty));
        EXPECT_EQ(nullptr, empty);
        EXPECT_EQ(-1, factory("IDIMVDBSQLParser", &out, nullptr));
    }
}
