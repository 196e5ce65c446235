// The stage transform helper, DBMS codes and version descriptions, and the option bag and file
// object of the extension functions.
#include <gtest/gtest.h>

#include <unistd.h>

#include "CTransformHelper.h"
#include "DbmsCatalog.h"
#include "DbmsNames.h"
#include "MVEException.h"
#include "MVOptions.h"
#include "TranslatorTestSupport.h"

namespace
{

// Exercises small translator helpers on their own: the XSLT transform wrapper, the mapping of host
// database codes to version records, a typed option bag and a file object. The transform cases
// give a helper a stylesheet and an input, run Transform and read the output, and leave a step out
// to see which status comes back. The database cases are tables of expected values. The file cases
// work inside a RuleFolder and catch exceptions that are thrown as pointers.
std::string Text(const XmlDocument& document)
{
    xmlChar* text = nullptr;
    int length = 0;
    // xmlDocDumpMemory allocates the buffer itself, so the text is copied into a std::string first
    // and the buffer then goes back through xmlFree.
    xmlDocDumpMemory(document.get(), &text, &length);
    std::string xml(reinterpret_cast<const char*>(text), length);
    xmlFree(text);
    return xml;
}

TEST(TransformHelperTest, StylesheetInputOutputAndFailures)
{
    CTransformHelper helper;
    ASSERT_EQ(0, helper.set_Input("<a/>"));
    EXPECT_EQ(kE_POINTER, helper.Transform()); // no stylesheet yet
    // The missing stylesheet shows only in the status code; the description keeps its placeholder.
    EXPECT_EQ("unknown", helper.GetErrorInfoDescription());

    ASSERT_EQ(0, helper.set_Stylesheet(tt::Stylesheet("<xslt:template match=\"/\"><one/></xslt:template>")));
    EXPECT_EQ(kE_FAIL, helper.set_Stylesheet("<xslt:stylesheet"));
    EXPECT_NE("unknown", helper.GetErrorInfoDescription());
    // Well-formed XML this time, but a template with neither match nor name is not valid XSLT, so
    // the failure comes from compiling the stylesheet and not from parsing it.
    EXPECT_EQ(kE_FAIL, helper.set_Stylesheet(tt::Stylesheet("<xslt:template/>")));
    ASSERT_EQ(0, helper.Transform()); // the old stylesheet stays
    XmlDocument out;
    helper.get_Output(&out);
    EXPECT_NE(std::string::npos, Text(out).find("<one/>"));

    XmlDocument loaded;
    // With true as the last argument a missing file is no failure: the call answers 0 and the
    // document holds an Error element. Callers must look at the content, not only at the status.
    EXPECT_EQ(0, CTransformHelper::LoadXmlDocument("/nonexistent/x.xml", &loaded, true));
    EXPECT_NE(std::string::npos, Text(loaded).find("<Error/>"));
    EXPECT_EQ(kE_FAIL, CTransformHelper::LoadXmlDocument("<a", &loaded, false));
    EXPECT_EQ(0, CTransformHelper::LoadXmlDocument("<b x='1'/>", &loaded, false));
}

TEST(TransformHelperTest, OutputAsTextOrXml)
{
    CTransformHelper helper;
    std::string text = "old";
    // A failed read must leave the caller's string as it was.
    EXPECT_EQ(kE_POINTER, helper.get_Output(&text, true)); // nothing transformed yet
    EXPECT_EQ("old", text);

    ASSERT_EQ(0, helper.set_Stylesheet(
                     tt::Stylesheet("<xslt:template match=\"/\"><r a=\"1\">x &amp; "
                                    "<b>y</b></r><xslt:comment>c</xslt:comment></xslt:template>")));
    ASSERT_EQ(0, helper.set_Input("<a/>"));
    ASSERT_EQ(0, helper.Transform());
    // With true the result comes as markup: the ampersand stays escaped, the comment is kept and
    // no XML declaration is put in front.
    EXPECT_EQ(0, helper.get_Output(&text, true));
    EXPECT_EQ("<r a=\"1\">x &amp; <b>y</b></r><!--c-->", text);
    // With false only the text nodes count: "x & " and "y" join to "x & y", and the comment adds
    // nothing.
    EXPECT_EQ(0, helper.get_Output(&text, false));
    EXPECT_EQ("x & y", text);

    ASSERT_EQ(0, helper.set_Stylesheet(
                     tt::Stylesheet("<xslt:output method=\"text\"/>"
                                    "<xslt:template match=\"/\">plain &lt;t&gt;</xslt:template>")));
    ASSERT_EQ(0, helper.set_Input("<a/>"));
    ASSERT_EQ(0, helper.Transform());
    EXPECT_EQ(0, helper.get_Output(&text, false));
    EXPECT_EQ("plain <t>", text);
    // Reset drops the result too, so the helper answers as it did before its first Transform.
    helper.Reset();
    EXPECT_EQ(kE_POINTER, helper.get_Output(&text, false));
}

TEST(TransformHelperTest, ReuseCyclesAndDeepTreesStayWhole)
{
    CTransformHelper helper;
    ASSERT_EQ(0, helper.set_Stylesheet(
                     tt::Stylesheet("<xslt:param name=\"p\"/>" + std::string(tt::kIdentityTemplate) +
                                    "<xslt:template match=\"/*\"><r p=\"{$p}\" n=\"{ext:f()}\" "
                                    "xmlns:ext=\"urn:x\"/></xslt:template>")));
    int calls = 0;
    // The function is registered as "F" while the stylesheet calls ext:f(), so the lookup has to
    // ignore case.
    xml::XsltExtensionObject object{
        "urn:x",
        {{"F",
          {},
          [&calls](const std::vector<xml::XsltValue>&) { return xml::XsltValue::FromNumber(++calls); }}},
        nullptr};
    XmlDocument input = xml::CreateXMLDocument("<a/>");
    for (int cycle = 1; cycle <= 100; ++cycle)
    {
        // One parsed document serves all 100 passes, so a transform must not change or free it.
        // Object and parameter are given anew in each pass because Reset ends it.
        ASSERT_EQ(0, helper.set_Input(input));
        helper.addObject(&object, "urn:x");
        helper.addParameter("p", std::to_string(cycle));
        ASSERT_EQ(0, helper.Transform());
        XmlDocument out;
        helper.get_Output(&out);
        // Both numbers must equal the pass: in pass 37 the text is p="37" n="37". A parameter left
        // from the pass before, or a function called twice, would break the match.
        ASSERT_NE(std::string::npos,
                  Text(out).find("p=\"" + std::to_string(cycle) + "\" n=\"" + std::to_string(cycle) + "\""));
        helper.Reset();
    }
    EXPECT_EQ(kE_POINTER, helper.Transform()); // Reset dropped the input

    // 2000 nested elements are far more than the 256 levels libxml2 parses by default, and the
    // identity transform has to recurse through all of them.
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<n>";
    deep += "x";
    for (int i = 0; i < 2000; ++i)
        deep += "</n>";
    CTransformHelper identity;
    ASSERT_EQ(0, identity.set_Stylesheet(tt::Identity()));
    ASSERT_EQ(0, identity.set_Input(deep));
    ASSERT_EQ(0, identity.Transform()) << identity.GetErrorInfoDescription();
    XmlDocument out;
    identity.get_Output(&out);
    // The nested text is searched as one piece, so a lost level or added indentation fails the
    // test.
    EXPECT_NE(std::string::npos, Text(out).find(deep));
}

TEST(DbmsNamesTest, HostCodesVersionsAndDescriptions)
{
    // A version part of -1 means not known. "9" gives 9 and 0, while an empty or null text and
    // ".5", which has no digits before the dot, give -1 for both.
    struct Case
    {
        int code;
        const char* version;
        int id, subtype, major, minor;
    } cases[] = {
        {0, "10.2", 2, -1, 10, 2},     {19, "9", 3, 1, 9, 0},      {27, "1.1", 36, -1, 1, 1},
        {28, "", 36, -1, -1, -1},      {30, ".5", 12, -1, -1, -1}, {-1, "1", 36, -1, 1, 0},
        {31, nullptr, 36, -1, -1, -1}, {14, "15.0", 7, -1, 15, 0}, {17, "", 8, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        DB_VERSION_INFO v;
        // No row expects 99, so a call that left the type unset would be noticed, also for the
        // unknown DBMS.
        v.primary.DbmsType = 99;
        MakeDbmsVersionFromCode(c.code, c.version, v);
        EXPECT_EQ(c.id, v.primary.DbmsType) << c.code;
        EXPECT_EQ(c.subtype, v.primary.SubType) << c.code;
        EXPECT_EQ(c.major, v.primary.MajorVersion) << c.code;
        EXPECT_EQ(c.minor, v.primary.MinorVersion) << c.code;
        EXPECT_EQ(DB_VERSION_INFO().secondary, v.secondary);
    }
    // Every host code: DBMS id and subtype; 27, 28 and codes outside 0..30 are the unknown DBMS.
    const int codes[][3] = {
        {0, 2, -1},   {1, 1, -1},   {2, 0, -1},   {3, 0, 1},    {4, 0, 3},    {5, 30, -1},    {6, 31, -1},
        {7, 32, -1},  {8, 10, -1},  {9, 19, -1},  {10, 24, -1}, {11, 25, -1}, {12, 27, -1},   {13, 4, -1},
        {14, 7, -1},  {15, 23, -1}, {16, 9, -1},  {17, 8, 0},   {18, 8, 1},   {19, 3, 1},     {20, 3, 2},
        {21, 3, 3},   {22, 6, -1},  {23, 5, -1},  {24, 13, -1}, {25, 14, -1}, {26, 35, -1},   {27, 36, -1},
        {28, 36, -1}, {29, 11, -1}, {30, 12, -1}, {31, 36, -1}, {-1, 36, -1}, {1000, 36, -1},
    };
    for (const auto& code : codes)
    {
        DB_VERSION_INFO v;
        MakeDbmsVersionFromCode(code[0], "1", v);
        EXPECT_EQ(code[1], v.primary.DbmsType) << code[0];
        EXPECT_EQ(code[2], v.primary.SubType) << code[0];
    }
    DB_VERSION_INFO pg;
    MakeDbmsVersionFromCode(14, "15.0", pg);
    // The names of the unknown entry are taken from the catalog, so the expected XML below does
    // not depend on their wording.
    const DbmsCatalogEntry& unknown = FindDbmsByVersion(DB_VERSION_INFO());
    EXPECT_EQ("PostgreSQL", GetDbmsProductNameOf(pg));
    // Only the primary source is a known DBMS. The second source and both targets fall back to the
    // unknown entry.
    EXPECT_EQ("<DB><SourceDataBase value='POSTGRESQL'/><SourceDataBaseFull value='PostgreSQL'/>"
              "<SourceDataBase2 value='" +
                  unknown.codeName + "'/><SourceDataBaseFull2 value='" + unknown.productName +
                  "'/><TargetDataBase value='" + unknown.codeName + "'/><TargetDataBaseFull value='" +
                  unknown.productName + "'/><TargetDataBase2 value='" + unknown.codeName +
                  "'/><TargetDataBaseFull2 value='" + unknown.productName + "'/></DB>",
              BuildDatabaseVersionXml(pg, DB_VERSION_INFO()));
}

TEST(OptionsAndFilesTest, OptionBagKindsAndCopiedNames)
{
    Mve::MVOptions options;
    EXPECT_TRUE(options.IsEmpty());
    {
        std::string name = "Path";
        EXPECT_EQ(0, options.SetOptionValue(Mve::MVOPTION_CSTRING, name.c_str(), "/tmp/a"));
        name = "XXXX"; // the bag keeps its own copy of the name
    }
    std::string text;
    // Stored as a C string and read as std::string: the two text kinds are interchangeable here.
    EXPECT_EQ(0, options.GetOptionValue(Mve::MVOPTION_STRING, "Path", &text));
    EXPECT_EQ("/tmp/a", text);
    int number = 0;
    // -3 means that the name exists with another kind, -2 that there is no such name.
    EXPECT_EQ(-3, options.GetOptionValue(Mve::MVOPTION_INT, "Path", &number));
    EXPECT_EQ(-2, options.GetOptionValue(Mve::MVOPTION_INT, "None", &number));
    // An unknown kind is refused with -3 and leaves no entry behind.
    EXPECT_EQ(-3, options.SetOptionValue(7, "Bad", &number));
    EXPECT_FALSE(options.HasOption("Bad"));
    number = 5;
    // Setting an existing name replaces its kind as well as its value, so the former text is now
    // readable as a number.
    options.SetOptionValue(Mve::MVOPTION_INT, "Path", &number);
    number = 0;
    EXPECT_EQ(0, options.GetOptionValue(Mve::MVOPTION_INT, "Path", &number));
    EXPECT_EQ(5, number);
    try
    {
        // Unlike SetOptionValue, which returns a code, SetOption reports a bad kind by throwing.
        options.SetOption(9, "Broken", nullptr);
        FAIL();
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr error(raw);
        EXPECT_EQ(-972, error->GetCode());
        EXPECT_STREQ("cannot set option: Broken", error->GetMessage());
    }
}

TEST(OptionsAndFilesTest, FileObjectErrorsSeekAndDeleteOnClose)
{
    tt::RuleFolder folder;
    const std::string path = folder.Path("f.bin");
    folder.Write("f.bin", "old content");
    Mve::MVFile file;
    file.Create(path);
    EXPECT_EQ(0u, file.GetSize());
    EXPECT_EQ(5u, file.Write("hello", 5));
    file.Rewind();
    // After Rewind a step back is impossible; a negative offset means the end of the file, here
    // position 5.
    file.Seek(-1);
    EXPECT_EQ(5u, file.Tell());
    file.SetSize(2);
    EXPECT_EQ(2u, file.GetSize());
    file.Close();
    EXPECT_TRUE(FileExists(path.c_str()));
    // A folder does not count as an existing file.
    EXPECT_FALSE(FileExists(folder.Root().c_str()));

    const char on = 1;
    file.SetOptionValue(Mve::MVOPTION_FLAG, "DeleteOnClose", &on);
    // The option set after the first Close applies to this new file, which vanishes when it is
    // closed.
    file.Create(path);
    file.Close();
    EXPECT_FALSE(FileExists(path.c_str()));
    struct Case
    {
        int code;
        std::function<void()> call;
    } cases[] = {
        {-999, [&] { file.Open(folder.Path("missing")); }},
        {-998, [&] { file.Create(folder.Path("no/such/folder")); }},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << c.code;
        }
        catch (Mve::MVException* raw)
        {
            const Mve::MVExceptionPtr error(raw);
            EXPECT_EQ(c.code, error->GetCode());
            EXPECT_NE(nullptr, std::strstr(error->GetMessage(), folder.Root().c_str()));
        }
    }
    const char readOnly = 1;
    folder.Write("r.txt", "abc");
    Mve::MVFile reader;
    reader.SetOptionValue(Mve::MVOPTION_FLAG, "ReadOnly", &readOnly);
    reader.Open(folder.Path("r.txt"));
    char buffer[8] = {};
    EXPECT_EQ(3u, reader.Read(buffer, sizeof buffer));
    // A folder opens read-only but cannot be read.
    Mve::MVFile folderFile;
    folderFile.SetOptionValue(Mve::MVOPTION_FLAG, "ReadOnly", &readOnly);
    // On Linux a folder can be opened for reading and only the read itself fails, so the error is
    // -997 from Read and not -999 from Open.
    folderFile.Open(folder.Root());
    try
    {
        folderFile.Read(buffer, sizeof buffer);
        ADD_FAILURE() << "read a folder";
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr error(raw);
        EXPECT_EQ(-997, error->GetCode());
        EXPECT_EQ("cannot read from file: " + folder.Root(), error->GetMessage());
    }
    // The reader was opened read-only, so writing and resizing fail, each with its own code.
    for (int code : {-996, -995})
    {
        try
        {
            if (code == -996)
                reader.Write("x", 1);
            else
                reader.SetSize(1);
            ADD_FAILURE() << code;
        }
        catch (Mve::MVException* raw)
        {
            const Mve::MVExceptionPtr error(raw);
            EXPECT_EQ(code, error->GetCode());
        }
    }
    EXPECT_TRUE(MakeDirectory(folder.Path("d").c_str()));
    EXPECT_FALSE(MakeDirectory(folder.Path("d").c_str()));
    EXPECT_EQ(9u, std::strlen(GetShortDateString()));
    CTimeStamp a;
    a.seconds = 10;
    a.milliseconds = 900;
    // From 10.9 s to 11.1 s: one whole second less 800 milliseconds gives 0.2.
    EXPECT_DOUBLE_EQ(0.2, a.SecondsTo(11, 100));
}

} // namespace
