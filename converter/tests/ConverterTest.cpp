// The converter library loaded with dlopen from folders laid out as an installation: factory ids,
// the parser and translator it loads beside itself, a run through test rules, its error object
// and the finishing of converted texts.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLConverter.h"
#include "ConverterTestSupport.h"
#include "MVDBError.h"
#include "MVECodePage.h"

using namespace ct;

namespace
{

// The function-local static is built on the first call and then shared by the tests that use
// Main(), so files written under its Root() need names that do not clash between tests.
Installation& Main()
{
    static Installation installation;
    return installation;
}

// A converter of the main installation with Common source and PostgreSQL target.
IMVDBPtr<IMVDBSQLConverter2> Ready(IMVDBPtr<IMVDBDatabaseInfo2> source = Info(kCommon),
                                   IMVDBPtr<IMVDBDatabaseInfo2> target = Info(kPostgres))
{
    // The checks here are EXPECT, not ASSERT, because ASSERT_ macros return without a value and
    // this function returns one. A failed step is therefore recorded and the converter is still
    // handed back. The source goes in before Init because setting it is what loads the translator.
    IMVDBPtr<IMVDBSQLConverter2> converter = Main().Converter();
    EXPECT_EQ(0, converter->set_SourceDatabaseInfo(source.Get())) << LastError(converter.Get());
    EXPECT_EQ(0, converter->set_TargetDatabaseInfo(target.Get()));
    EXPECT_EQ(0, converter->Init("<Settings/>")) << LastError(converter.Get());
    return converter;
}

} // namespace

TEST(ConverterComponentTest, FactoryAnswersTheConverterIdsAndDeletesWhatItCannotGive)
{
    void* out = nullptr;
    ASSERT_EQ(0, Main().Create("IDIMVDBSQLConverter2", &out));
    IMVDBPtr<IMVDBSQLConverter2> converter;
    converter.Attach(static_cast<IMVDBSQLConverter2*>(out));
    // No translator yet: the factory's request fails and the object is deleted.
    out = reinterpret_cast<void*>(1);
    // The output pointer starts as a non-null value, so the check below proves that the failing
    // call itself cleared it. A null output argument also gives -1.
    EXPECT_EQ(-1, Main().Create("IDIMVDBSQLTranslator", &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(-1, Main().Create("IDIMVDBSQLConverter2", nullptr));

    IMVDBPtr<IMVDBDatabaseInfo2> info;
    // Three results are told apart here: 1 with an empty pointer when no source has been set, -4
    // for a null output argument, and 0 once a source is there, as the next test shows.
    EXPECT_EQ(1, converter->get_SourceDatabaseInfo(info.GetAddressOf()));
    EXPECT_FALSE(info);
    EXPECT_EQ(-4, converter->get_SourceDatabaseInfo(nullptr));
    void* automation = nullptr;
    // The automation object comes with the source info, so the same id that succeeds after
    // set_SourceDatabaseInfo is refused here.
    EXPECT_EQ(-1, converter->QueryInterface("urn:DatabaseInfo", &automation));
}

TEST(ConverterComponentTest, SourceInfoCreatesParserAndTranslatorWhoseObjectsOutliveTheConverter)
{
    // Every release order: the converter first, the automation object first, the translator last.
    for (int order = 0; order < 3; ++order)
    {
        // Each round builds a new converter, since the releases at the end use up the objects of
        // the round. Nothing is checked after them: a wrong reference count would show as a crash
        // or under a memory checker.
        IMVDBPtr<IMVDBSQLConverter2> converter = Main().Converter();
        ASSERT_EQ(0, converter->set_SourceDatabaseInfo(Info(kCommon).Get())) << LastError(converter.Get());
        IMVDBPtr<IMVDBDatabaseInfo2> info;
        EXPECT_EQ(0, converter->get_SourceDatabaseInfo(info.GetAddressOf()));
        EXPECT_TRUE(info);
        IMVDBPtr<IMVDBUnknown> automation;
        ASSERT_EQ(0, converter->QueryInterface("urn:DatabaseInfo", automation.GetVoidAddressOf()));
        ASSERT_TRUE(automation);
        IMVDBPtr<IMVDBUnknown> dispatchOwner;
        void* dispatch = nullptr;
        // This interface arrives as a raw pointer that carries its own reference, so it has to be
        // released by hand further down.
        EXPECT_EQ(0, automation->QueryInterface("IDispatch", &dispatch));
        ASSERT_NE(nullptr, dispatch);
        IMVDBPtr<IMVDBUnknown> translator;
        EXPECT_EQ(0, converter->QueryInterface("IDIMVDBSQLTranslator", translator.GetVoidAddressOf()));
        EXPECT_TRUE(translator);
        auto* held = static_cast<disp::IDispatch*>(dispatch);
        std::vector<int> ids(1);
        // Resolving a name shows that the interface works while the other objects are alive,
        // before the release orders start to differ.
        EXPECT_EQ(disp::kOk, held->GetIDsOfNames({"IntToHex"}, ids));
        // Order 0 drops the converter while the automation object, the translator and the info are
        // still held. Order 1 drops the automation pointer while its dispatch interface is held.
        // Order 2 takes neither branch and runs straight through the common sequence below, which
        // clears some pointers a second time in the other two orders.
        if (order == 0)
            converter.Clear();
        if (order == 1)
            automation.Clear();
        held->Release();
        translator.Clear();
        info.Clear();
        automation.Clear();
        converter.Clear();
    }
}

TEST(ConverterComponentTest, SourceInfoNamesTheXmlFilesInTheOutputFolder)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Main().Converter();
    // The file name getters are called on the concrete class, not on the interface. The cast is
    // unchecked, so this program and the loaded library must be built from the same class
    // definition.
    auto* component = static_cast<CMVDBSQLConverter*>(converter.Get());
    char name[4096] = "untouched";
    // Before any source info is set the getter fails, and the old content of the buffer shows that
    // it still writes an empty string.
    EXPECT_EQ(-1, component->get_InputXMLFileName(name, sizeof name));
    EXPECT_STREQ("", name);
    struct Case
    {
        const char* folder;
        const char* input;
        const char* serial;
    } cases[] = {
        {"/out//", "/out/proc~Input.xml", "/out/proc~InputSerial.xml"},
        {"/out\\", "/out/proc~Input.xml", "/out/proc~InputSerial.xml"},
        {"/out", "/out/proc~Input.xml", "/out/proc~InputSerial.xml"},
        {"", "", ""},
        {nullptr, "", ""},
    };
    // Trailing slashes and a trailing backslash are dropped before one slash is put in, so
    // "/out//", "/out\" and "/out" all give "/out/proc~Input.xml". An empty or null folder gives
    // no name at all.
    for (const Case& c : cases)
    {
        converter->set_SourceInfo(c.folder, "proc");
        // The expected code follows from the row: a row with an empty input name expects -1 and an
        // empty string, the others expect 0.
        const int expected = *c.input != '\0' ? 0 : -1;
        EXPECT_EQ(expected, component->get_InputXMLFileName(name, sizeof name));
        EXPECT_STREQ(c.input, name);
        EXPECT_EQ(expected, component->get_SerialXMLFileName(name, sizeof name));
        EXPECT_STREQ(c.serial, name);
    }
    converter->set_SourceInfo("/out/", "proc");
    EXPECT_EQ(0, component->get_OutputXMLFileName(name, sizeof name));
    EXPECT_STREQ("/out/proc~Output.xml", name);
}

TEST(ConverterComponentTest, MissingLibrariesFailWithCodeOneAndTheirReason)
{
    {
        // The first argument leaves out the translator library and the second the parser library.
        // Creating the converter still succeeds in both cases, because the libraries are loaded
        // only when a source is set.
        Installation noTranslator(false, true);
        IMVDBPtr<IMVDBSQLConverter2> converter = noTranslator.Converter();
        ASSERT_TRUE(converter);
        EXPECT_EQ(-10, converter->set_SourceDatabaseInfo(Info(kCommon).Get()));
        int code = -1;
        const std::string text = LastError(converter.Get(), &code);
        EXPECT_EQ(1, code);
        // A position of 0 means the text begins with this message. The message keeps the .dll
        // name, while the loader's own reason after it names the .so file that was tried.
        EXPECT_EQ(0u, text.find("Can't load library MVDBSQLTranslator.dll (lasterror = ")) << text;
        EXPECT_NE(std::string::npos, text.find("cannot open shared object file")) << text;
        EXPECT_NE(std::string::npos, text.find("MVDBSQLTranslator.so")) << text;
    }
    {
        Installation noParser(true, false);
        IMVDBPtr<IMVDBSQLConverter2> converter = noParser.Converter();
        ASSERT_TRUE(converter);
        // EXPECT_GT(0, x) passes for a negative x. Here and in later tests it leaves the exact
        // failure code open.
        EXPECT_GT(0, converter->set_SourceDatabaseInfo(Info(kCommon).Get()));
        int code = -1;
        EXPECT_EQ("Converter can't create a parser", LastError(converter.Get(), &code));
        EXPECT_EQ(1, code);
    }
}

// The preload is an operation of the converter object: it starts the source's grammar beside the
// converter's parser, and without a parser there it starts nothing.
TEST(ConverterComponentTest, PreloadStartsTheSourceGrammarOfTheConvertersOwnParser)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Main().Converter();
    ASSERT_TRUE(converter);
    // A null version is refused. The next two calls succeed although no source has been set yet,
    // so a preload may come first.
    EXPECT_EQ(-1, converter->PreloadSourceParser(nullptr));
    EXPECT_EQ(0, converter->PreloadSourceParser(&kPostgres));
    // A source without its own grammar loads Common's.
    EXPECT_EQ(0, converter->PreloadSourceParser(&kOracle));
    ASSERT_EQ(0, converter->set_SourceDatabaseInfo(Info(kPostgres).Get())) << LastError(converter.Get());
    ASSERT_EQ(0, converter->set_TargetDatabaseInfo(Info(kPostgres).Get()));
    ASSERT_EQ(0, converter->Init("<Settings/>")) << LastError(converter.Get());
    // Only the PostgreSQL grammar reads the $q$ quoting, so the upper-case SELECT below shows that
    // the preloads, including the one for Oracle, did not leave the converter with the wrong
    // grammar.
    ASSERT_EQ(0, converter->set_SourceQuery("select $q$it's$q$::text"));
    ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
    EXPECT_EQ("SELECT $q$it's$q$::text", TargetText(converter.Get()));

    Installation noParser(true, false);
    IMVDBPtr<IMVDBSQLConverter2> lonely = noParser.Converter();
    ASSERT_TRUE(lonely);
    EXPECT_EQ(-1, lonely->PreloadSourceParser(&kPostgres));
}

TEST(ConverterComponentTest, SourceWithoutItsGrammarParsesWithTheCommonGrammar)
{
    // Oracle has no grammar of its own in this installation, yet the upper-case SELECT shows that
    // the text was really parsed and went through the rules.
    IMVDBPtr<IMVDBSQLConverter2> converter = Ready(Info(kOracle), Info(kPostgres));
    ASSERT_EQ(0, converter->set_SourceQuery("select 1"));
    ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
    EXPECT_EQ("SELECT 1", TargetText(converter.Get()));
}

// Texts only the product's own grammar reads: with it installed they parse and the test rules upper-case
// their key words; with only the Common grammar there they pass through as they came.
TEST(ConverterComponentTest, PostgreSqlAndMySqlSourcesParseWithTheirOwnGrammars)
{
    // The last argument leaves only the Common grammar in place. The empty path before it is where
    // another test passes a grammar folder of its own.
    Installation commonOnly(true, true, true, false, fs::path(), false);
    struct Case
    {
        const DB_VERSION_INFO& source;
        const char* text;
        const char* parsed;
    } cases[] = {
        {kPostgres, "select $q$it's$q$::text", "SELECT $q$it's$q$::text"},
        {kMySql, "select `a` from t limit 2, 3", "SELECT `a` FROM t limit 2, 3"},
        {kMySql, "select a from t where b regexp 'x' into @v", "SELECT a FROM t WHERE b regexp 'x' into @v"},
    };
    // Each row runs twice, first with the full set of grammars and then with Common alone, so a
    // difference in the result can only come from the grammar.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        IMVDBPtr<IMVDBSQLConverter2> own = Ready(Info(c.source), Info(kPostgres));
        ASSERT_EQ(0, own->set_SourceQuery(c.text));
        ASSERT_EQ(0, own->Convert()) << LastError(own.Get());
        // The test rules change just some key words: "limit", "regexp" and "into" stay lower-case
        // in the expected texts.
        EXPECT_EQ(c.parsed, TargetText(own.Get()));

        // Ready() always takes its converter from Main(), so the same steps are written out here
        // for the other installation.
        IMVDBPtr<IMVDBSQLConverter2> common = commonOnly.Converter();
        ASSERT_EQ(0, common->set_SourceDatabaseInfo(Info(c.source).Get())) << LastError(common.Get());
        ASSERT_EQ(0, common->set_TargetDatabaseInfo(Info(kPostgres).Get()));
        ASSERT_EQ(0, common->Init("<Settings/>")) << LastError(common.Get());
        ASSERT_EQ(0, common->set_SourceQuery(c.text));
        ASSERT_EQ(0, common->Convert()) << LastError(common.Get());
        // Convert succeeds even though Common cannot read the statement. A caller sees an
        // unchanged text, not an error.
        EXPECT_EQ(c.text, TargetText(common.Get()));
    }
}

TEST(ConversionRunTest, TestRulesConvertAndTheTargetTextIsAlwaysTerminated)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Ready();
    ASSERT_EQ(0, converter->set_SourceQuery("select a from t"));
    ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
    EXPECT_EQ("OK!", LastError(converter.Get()));
    const std::string expected = "SELECT a FROM t";

    unsigned length = 0;
    // A null buffer of size 0 asks only for the length, which does not count the terminator: 15
    // for "SELECT a FROM t". With the length pointer null as well there is nothing to answer, and
    // the call gives -4.
    EXPECT_EQ(0, converter->get_TargetQuery(nullptr, 0, &length));
    EXPECT_EQ(expected.size(), length);
    EXPECT_EQ(-4, converter->get_TargetQuery(nullptr, 0, nullptr));
    // Filling the buffer with 'x' makes a missing terminator visible, as the string would then run
    // on past the text. 16 bytes hold the 15 characters and the terminator.
    std::vector<char> whole(length + 1, 'x');
    EXPECT_EQ(0, converter->get_TargetQuery(whole.data(), length + 1, nullptr));
    EXPECT_EQ(expected, std::string(whole.data()));
    std::vector<char> cut(length, 'x');
    unsigned told = 0;
    // With 15 bytes, 14 characters and the terminator fit. The result is 1 for a cut text, and the
    // length reported is still the full 15, so a caller can allocate again.
    EXPECT_EQ(1, converter->get_TargetQuery(cut.data(), length, &told));
    EXPECT_EQ(expected.substr(0, length - 1), std::string(cut.data()));
    EXPECT_EQ(length, told);

    MVDBXmlDocument tree;
    EXPECT_EQ(0, converter->get_TargetQuery(&tree));
    EXPECT_TRUE(tree);

    // A cut never ends inside a character: "é" (two bytes) goes whole.
    converter->set_SourceQuery("select a from é");
    ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
    const std::string accented = TargetText(converter.Get());
    // This makes sure that "é" is the last character, because the cut below depends on it.
    ASSERT_EQ(0u, accented.size() - accented.rfind("é") - 2) << accented;
    converter->get_TargetQuery(nullptr, 0, &length);
    // "SELECT a FROM é" takes 16 bytes. A buffer of 16 leaves 15 for text, which would end after
    // the first byte of "é", so 14 bytes are expected.
    std::vector<char> inside(length, 'x');
    EXPECT_EQ(1, converter->get_TargetQuery(inside.data(), length, nullptr));
    EXPECT_EQ(accented.substr(0, accented.size() - 2), std::string(inside.data()));
}

TEST(ConversionRunTest, ConvertTimesTheParseOnlyWhenItParses)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Ready();
    // The slots start at -1, so a slot that Convert does not write cannot pass the checks for
    // times above zero.
    double times[5] = {-1, -1, -1, -1, -1};
    converter->set_SourceQuery("select a from t");
    ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
    converter->get_ConvertTimes(times);
    EXPECT_GT(times[0], 0.0);
    EXPECT_GT(times[1], 0.0);
    EXPECT_GT(times[3], 0.0);
    converter->set_SourceQuery("select b from t");
    // Parsing ahead leaves a tree that Convert uses as it is. Slots 0 and 1 must then be exactly
    // 0, not left over from the first run, while slot 3 is measured in both cases.
    ASSERT_EQ(0, converter->Parse());
    ASSERT_EQ(0, converter->Convert());
    converter->get_ConvertTimes(times);
    EXPECT_EQ(0.0, times[0]);
    EXPECT_EQ(0.0, times[1]);
    EXPECT_GT(times[3], 0.0);
    EXPECT_EQ("SELECT b FROM t", TargetText(converter.Get()));
}

TEST(ConversionRunTest, AParsedTreeHandedToTheTranslatorIsParsedAgainWhenAskedFor)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Ready();
    converter->set_SourceQuery("select a from t;\nselect b from t;\n");
    std::string before;
    // No Parse comes first: asking for the XML parses the source text by itself.
    ASSERT_EQ(0, converter->get_SourceXMLQuery(before)) << LastError(converter.Get());
    ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
    const std::string first = TargetText(converter.Get());
    std::string after;
    ASSERT_EQ(0, converter->get_SourceXMLQuery(after)) << LastError(converter.Get());
    // The translator has been given the tree by now, so an equal text proves that the source was
    // parsed again and that no converted tree is handed out.
    EXPECT_EQ(before, after);
    // A second conversion must still work after the XML was asked for, and give the same text for
    // both statements.
    ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
    EXPECT_EQ(first, TargetText(converter.Get()));
    EXPECT_NE(std::string::npos, first.find("SELECT b FROM t")) << first;
}

TEST(ConversionRunTest, SourceXmlQueryIsWellFormedXml)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Ready();
    converter->set_SourceQuery("select a from t where a = 'Grüße'");
    std::string xmlText;
    ASSERT_EQ(0, converter->get_SourceXMLQuery(xmlText)) << LastError(converter.Get());
    const fs::path file = Main().Root() / "source.xml";
    Write(file, xmlText);
    // The quotes keep the path in one piece for the shell, and 2>&1 sends xmllint's complaints
    // into the pipe, where they become the failure text. The test needs xmllint on the path,
    // otherwise the shell's own error status fails it.
    const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char output[512] = {0};
    const size_t n = fread(output, 1, sizeof output - 1, pipe);
    // pclose waits for the command and returns its status, which is 0 only when xmllint accepted
    // the file.
    EXPECT_EQ(0, pclose(pipe)) << std::string(output, n);
    EXPECT_NE(std::string::npos, xmlText.find("Grüße"));
}

TEST(ConversionRunTest, FailuresNameTheirStepAndKeepThePreviousText)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Ready();
    converter->set_SourceQuery("select a from t");
    // This success provides the previous text that the failing conversion below must leave in
    // place.
    ASSERT_EQ(0, converter->Convert());

    // The failing stage: code 2 with the translator's text naming it.
    converter->set_SourceQuery("select stop from t");
    EXPECT_GT(0, converter->Convert());
    int code = 0;
    const std::string text = LastError(converter.Get(), &code);
    EXPECT_EQ(2, code);
    EXPECT_NE(std::string::npos, text.find("HALT")) << text;
    EXPECT_EQ("SELECT a FROM t", TargetText(converter.Get()));

    // An empty text does not parse: code 1 with the parser's description.
    converter->set_SourceQuery("");
    EXPECT_GT(0, converter->Convert());
    LastError(converter.Get(), &code);
    EXPECT_EQ(1, code);
}

TEST(ConversionRunTest, SyntaxErrorsGiveCodeOneWithTheUnexpectedTokens)
{
    // The product grammars recover from every broken statement: a small strict grammar serves as
    // Common here ("SELECT" and one number).
    const fs::path strict = fs::path(MV_BIN_DIR).parent_path() / "parser/sqlparser/testbase/Grammar/Tiny";
    // The folder takes the place of the Common grammar, so the converter has to be given the
    // Common source to use it.
    Installation tiny(true, true, true, false, strict);
    IMVDBPtr<IMVDBSQLConverter2> converter = tiny.Converter();
    ASSERT_EQ(0, converter->set_SourceDatabaseInfo(Info(kCommon).Get())) << LastError(converter.Get());
    // The valid statement comes first to show that the grammar loads and works, so the failure
    // that follows is down to the extra "22".
    converter->set_SourceQuery("select 1");
    EXPECT_EQ(0, converter->Parse()) << LastError(converter.Get());
    converter->set_SourceQuery("select 1 22");
    EXPECT_GT(0, converter->Parse());
    int code = 0;
    MVDBErrorDetailList nested;
    // The third argument collects the nested details. The unexpected token is looked for there,
    // not in the main text.
    const std::string text = LastError(converter.Get(), &code, &nested);
    EXPECT_EQ(1, code);
    EXPECT_FALSE(text.empty());
    ASSERT_FALSE(nested.empty()) << text;
    EXPECT_NE(std::string::npos, nested.front().find("22")) << nested.front();
}

TEST(ConversionRunTest, InitFailureDropsTheTranslatorAndTheNextSourceLoadsANewOne)
{
    // The third argument leaves out the options that Init needs. The libraries are present, so
    // setting the source succeeds and the failure falls in Init alone.
    Installation noOptions(true, true, false, true);
    IMVDBPtr<IMVDBSQLConverter2> converter = noOptions.Converter();
    ASSERT_EQ(0, converter->set_SourceDatabaseInfo(Info(kCommon).Get()));
    EXPECT_GT(0, converter->Init("<Settings/>"));
    // The error object still says "OK!" after this failure, so only the return value tells a
    // caller that Init did not work.
    EXPECT_EQ("OK!", LastError(converter.Get()));
    void* translator = nullptr;
    EXPECT_EQ(-1, converter->QueryInterface("IDIMVDBSQLTranslator", &translator));
    EXPECT_EQ(-1, converter->Convert());
    // Setting the same source once more is enough to get a translator again, as the query that
    // follows shows.
    ASSERT_EQ(0, converter->set_SourceDatabaseInfo(Info(kCommon).Get()));
    EXPECT_EQ(0, converter->QueryInterface("IDIMVDBSQLTranslator", &translator));
    ASSERT_NE(nullptr, translator);
    // QueryInterface gave out a reference through a raw pointer, so it is released by hand.
    static_cast<IMVDBUnknown*>(translator)->Release();
}

TEST(ConversionRunTest, CobolAndAspNetParentsWriteTheXmlDump)
{
    struct Case
    {
        const char* source;
        const char* target;
        bool written;
    } cases[] = {
        {"cobol", "vbnet", true}, {"COBOL", "cs", true}, {"AspNet", "ASPNET", true},
        {"COBOL", "Java", false}, {"", "", false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Each row needs a fresh info because its parameters are changed below, and they must be
        // set before Ready() passes the info to the converter. The rows show that letter case does
        // not matter and that COBOL to Java or empty parents write no dump.
        IMVDBPtr<IMVDBDatabaseInfo2> source = Info(kCommon);
        const std::string parentSource = c.source;
        const std::string parentTarget = c.target;
        // The counter gives each row its own file, so a dump from an earlier row cannot make a
        // later one pass.
        const fs::path dump = Main().Root() / ("dump" + std::to_string(++n));
        const std::string file = dump.string();
        SetParam(source, "PARENT_SOURCE", &parentSource);
        SetParam(source, "PARENT_TARGET", &parentTarget);
        IMVDBPtr<IMVDBSQLConverter2> converter = Ready(source);
        // The translator names the converting file after its query name.
        IMVDBPtr<IMVDBSQLTranslatorInfo> settings;
        // The settings belong to the translator, so they can be asked for only after Ready() has
        // set a source. The query name is a full path without extension, and ".xml" is added to
        // it.
        converter->QueryInterface("IDIMVDBSQLTranslatorInfo", settings.GetVoidAddressOf());
        ASSERT_TRUE(settings);
        settings->set_QueryName(file.c_str());
        converter->set_SourceQuery("select 'Grüße 日本' from t");
        ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
        const fs::path written = file + ".xml";
        // This is an ASSERT so that the reading below never starts on a file that is not there.
        ASSERT_EQ(c.written, fs::exists(written)) << c.source << "/" << c.target;
        if (!c.written)
            continue;
        const std::string text = Read(written);
        EXPECT_NE(std::string::npos, text.find("encoding=\"UTF-8\"")) << text;
        EXPECT_NE(std::string::npos, text.find("Grüße 日本")) << text;
        const std::string command = "xmllint --noout '" + written.string() + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
}

// The finishing of converted texts, on a component of this program (no libraries loaded).
class FinishingTest : public ::testing::Test
{
protected:
    // The code page is set outside the converter object, so the value one test sets would
    // otherwise carry over into the next.
    void TearDown() override { SetAnsiCodePage(""); }

    // The text is taken by value because FinishText edits it in place; the changed copy is
    // returned and its code goes out through result when the caller asks for it. The target
    // decides which finishing steps apply.
    std::string Finish(std::string text, const DB_VERSION_INFO& target, int* result = nullptr)
    {
        IMVDBPtr<CMVDBSQLConverter> converter(new CMVDBSQLConverter);
        converter->set_TargetDatabaseInfo(Info(target).Get());
        const int r = converter->FinishText(text);
        if (result != nullptr)
            *result = r;
        return text;
    }
};

TEST_F(FinishingTest, PlaceholdersBecomeTheirCharacters)
{
    // The first placeholder becomes the ideographic space, three bytes in UTF-8. The literals are
    // split because a hex escape takes in every hex digit after it, and "b" and "c" are hex
    // digits.
    EXPECT_EQ("a\xE3\x80\x80"
              "b\x10"
              "c",
              Finish("a??MG??bMIGRAVA_DATA_LINK_ESCAPE_REPLACERc", kPostgres));
    SetAnsiCodePage("CP932");
    // Under CP932 the same placeholder gives the two-byte form of that character, so the result
    // depends on the code page in force.
    EXPECT_EQ("a\x81\x40"
              "b",
              Finish("a??MG??b", kPostgres));
}

TEST_F(FinishingTest, OracleLongLinesAreCutBeforeADelimiter)
{
    // 300 times 10 characters make one line of 3000, with a comma at every tenth place.
    std::string line;
    for (int i = 0; i < 300; ++i)
        line += "abcdefghi,";
    // The limit belongs to Oracle: for PostgreSQL the same line comes back unchanged.
    const std::string other = Finish(line, kPostgres);
    EXPECT_EQ(line, other);

    int result = 0;
    const std::string split = Finish(line, kOracle, &result);
    EXPECT_EQ(0, result);
    std::vector<std::string> lines;
    std::string joined;
    std::istringstream in(split);
    for (std::string piece; std::getline(in, piece);)
    {
        EXPECT_LE(piece.size(), 1024u);
        if (!lines.empty())
        {
            // The cut falls before the comma, so every piece after the first begins with one.
            EXPECT_EQ(',', piece.front()) << piece.substr(0, 20);
        }
        lines.push_back(piece);
        joined += piece;
    }
    // Two pieces of at most 1024 hold no more than 2048 of the 3000 characters, so at least three
    // are needed.
    EXPECT_GE(lines.size(), 3u);
    // Joining the pieces gives the input again, which proves that line breaks were added and
    // nothing was lost.
    EXPECT_EQ(line, joined);

    // A run without delimiters stays whole; a later long line is still cut.
    const std::string run(1500, 'x');
    const std::string text = run + "\n" + line;
    const std::string done = Finish(text, kOracle, &result);
    // The code -1 reports that one line could not be brought under the limit. It does not stop the
    // work, as the checks on the rest show.
    EXPECT_EQ(-1, result);
    EXPECT_EQ(0u, done.find(run + "\n"));
    EXPECT_EQ(std::string::npos, done.find(run + "x"));
    // The offset skips the 1500 characters of the run and its own line break, so a line break
    // found in the rest must come from a cut.
    const std::string rest = done.substr(run.size() + 1);
    EXPECT_NE(std::string::npos, rest.find('\n'));
    std::istringstream restIn(rest);
    for (std::string piece; std::getline(restIn, piece);)
        EXPECT_LE(piece.size(), 1024u);
}

TEST(ErrorObjectTest, MessagesAreCutAndCopiedOutTerminated)
{
    IMVDBPtr<MVDBError> error(new MVDBError);
    // A message keeps at most 511 characters, so 600 lose their last 89.
    error->SetErrorMessage(std::string(600, 'm').c_str());
    EXPECT_EQ(std::string(511, 'm'), error->GetErrorMessage());
    error->SetErrorMessage(nullptr);
    EXPECT_STREQ("", error->GetErrorMessage());
    // A message is set first so that the empty one has something to replace. Null and empty both
    // clear the text.
    error->SetErrorMessage("x");
    error->SetErrorMessage("");
    EXPECT_STREQ("", error->GetErrorMessage());

    error->SetErrorMessage("abcdefghijklmnopqrst");
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    uint16_t length = 77;
    // A buffer of size 1 has room for the terminator alone. The call then does nothing: buffer and
    // length keep their values.
    error->GetErrorMessage(buffer, 1, &length);
    EXPECT_EQ('#', buffer[0]);
    EXPECT_EQ(77, length);
    // Size 10 gives 9 characters and the terminator. The length here is that of the copied part,
    // unlike get_TargetQuery, which reports the whole text.
    error->GetErrorMessage(buffer, 10, &length);
    EXPECT_STREQ("abcdefghi", buffer);
    EXPECT_EQ(9, length);

    void* asked = nullptr;
    EXPECT_EQ(0, error->QueryInterface("IDIMVDBError", &asked));
    // A successful query adds a reference that has to be given back.
    static_cast<IMVDBError*>(asked)->Release();
    EXPECT_EQ(-1, error->QueryInterface("IDIMVDBErrorInfo", &asked));
}

TEST(ErrorObjectTest, SystemErrorCarriesTheContextAndTheSystemText)
{
    IMVDBPtr<MVDBError> error(new MVDBError);
    FILE* file = std::fopen("/nonexistent/migrava/missing.txt", "r");
    ASSERT_EQ(nullptr, file);
    // The number and text come from the system error that the failed fopen left behind, so no
    // other call that could change it should come in between. Error 2 is the missing file, and the
    // context stands on a line of its own above it.
    error->SetSystemError("opening missing.txt");
    EXPECT_STREQ("opening missing.txt\nOS Error: 2 - No such file or directory", error->GetErrorMessage());
}
