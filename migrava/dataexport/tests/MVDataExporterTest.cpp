// The exporter component as the driver meets it: the library's factory, the driver's wiring from
// its command line, the data file name, enclosed values and the column order.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>

#include "CODBCManager.h"
#include "MVDBFactory.h"
#include "MVDataExporter.h"
#include "MigravaTestSupport.h"
#include "ScriptedCatalogApi.h"
#include "CODBCDatabaseSession.h"

namespace
{
// The handle is a function-local static, so the library is opened on the first call and stays
// loaded afterwards; objects from the factory keep their code for as long as they live. A failed
// dlopen and a missing symbol both give null, and the caller prints dlerror() to tell them apart.
MVDBLIBCreateInstanceFn LoadFactory()
{
    static void* handle =
        dlopen((std::string(MV_BIN_DIR) + "/MVDataProcessor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"))
                  : nullptr;
}
} // namespace

TEST(MVDataProcessor, FactoryAnswersTheExporterItsOptionSetAndUnknownWithOneObject)
{
    const MVDBLIBCreateInstanceFn factory = LoadFactory();
    ASSERT_NE(nullptr, factory) << dlerror();
    void* out = nullptr;
    // Starts as a non-null pointer that must not be followed: only a factory that writes null on
    // success passes the check below.
    IMVDBErrorInfo* error = reinterpret_cast<IMVDBErrorInfo*>(&out);
    ASSERT_EQ(0, factory("IDIMVDataExporter", &out, &error));
    EXPECT_EQ(nullptr, error);
    auto* exporter = static_cast<IMVDataExporter*>(out);
    ASSERT_NE(nullptr, exporter);
    EXPECT_EQ(exporter, exporter->get_Self());
    void* set = nullptr;
    void* unknown = nullptr;
    ASSERT_EQ(0, exporter->QueryInterface("IDIMVDBOptionSet", &set));
    ASSERT_EQ(0, exporter->QueryInterface("IDIMVDBUnknown", &unknown));
    EXPECT_EQ(static_cast<IMVDBOptionSet*>(exporter), set);
    EXPECT_EQ(static_cast<IMVDBUnknown*>(exporter), unknown);
    void* other = &out;
    EXPECT_EQ(-1, exporter->QueryInterface("IDIMVDBManager", &other));
    EXPECT_EQ(nullptr, other);
    EXPECT_EQ(-1, exporter->QueryInterface("IDIMVDataExporter", nullptr));
    IMVDBErrorInfo** none = nullptr;
    EXPECT_EQ(-4, exporter->get_ErrorInfo(none));
    // Three references are open here, one from the factory and two from QueryInterface. The last
    // Release returns 0 only if all of them are counted on the same object.
    static_cast<IMVDBUnknown*>(unknown)->Release();
    static_cast<IMVDBOptionSet*>(set)->Release();
    EXPECT_EQ(0, exporter->Release());

    // The factory itself creates one object per call, so these three are separate (and freed).
    for (const char* id : {"IDIMVDataExporter", "IDIMVDBOptionSet", "IDIMVDBUnknown"})
    {
        out = nullptr;
        ASSERT_EQ(0, factory(id, &out, nullptr)) << id;
        EXPECT_EQ(0, static_cast<IMVDBUnknown*>(out)->Release()) << id;
    }
    // A longer name, an empty one and a null one must be refused, and the preset out pointer must
    // be cleared rather than left as it was.
    for (const char* id : {"IDIMVDataExporterX", "", static_cast<const char*>(nullptr)})
    {
        out = &out;
        EXPECT_EQ(-1, factory(id, &out, nullptr));
        EXPECT_EQ(nullptr, out);
    }
    EXPECT_EQ(-1, factory("IDIMVDataExporter", nullptr, nullptr));
}

class ExporterWiringTest : public MvMigravaTest::DriverTest
{
protected:
    // Makes the exporter on first use with one reference of its own, then hands it the driver on
    // each call. Tests may call Read again in between and keep the same exporter.
    MVDataExporter& Exporter()
    {
        if (!m_exporter)
        {
            m_exporter.reset(new MVDataExporter());
            m_exporter->AddRef();
        }
        m_exporter->set_Migrava(&Driver());
        return *m_exporter;
    }
    // The object is reference counted, so the smart pointer gives back its one reference instead
    // of calling delete.
    struct Releaser
    {
        void operator()(MVDataExporter* e) const { e->Release(); }
    };
    std::unique_ptr<MVDataExporter, Releaser> m_exporter;
};

TEST_F(ExporterWiringTest, DataFileNameIsTheDriversDataFileName)
{
    const std::string dir = m_folder.string() + "/out";
    std::string name;
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + dir, "/OFN=run1"}));
    Exporter().GetDataFileName(name);
    EXPECT_EQ(Driver().GetOutputDataFileFullName(0), name);
    // /OTF names the file itself and wins over /OFN. The same exporter answers again, so the name
    // has to be worked out anew after each Read.
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + dir, "/OFN=run1", "/OTF=t.csv"}));
    Exporter().GetDataFileName(name);
    EXPECT_EQ(dir + "/t.csv", name);
}

TEST_F(ExporterWiringTest, EnclosesValuesHoldingADelimiter)
{
    ASSERT_EQ(0, Read({"/D=x", "/OF=CSV", "/CDEL=|", "/LDEL=\\n"}));
    struct Case
    {
        const char* value;
        const char* out;
    };
    // The row delimiter was given as a backslash and an n, yet the value with a real line feed is
    // enclosed, so the escape has been translated. Comma and carriage return delimit nothing here
    // and stay bare.
    const Case cases[] = {
        {"plain", "plain"}, {"a|b", "\"a|b\""}, {"a\nb", "\"a\nb\""}, {"a,b\r", "a,b\r"}, {"", ""}};
    std::string out = "x";
    for (const Case& c : cases)
    {
        Exporter().EncloseColumnData(out, c.value);
        EXPECT_EQ(c.out, out) << c.value;
    }
    Exporter().EncloseColumnData(out, nullptr);
    EXPECT_EQ("", out);
}

TEST_F(ExporterWiringTest, CharEncodingComesFromTheIniForAnOracleTargetOnly)
{
    // The name is written in lower case here and comes back in upper case. The PostgreSQL target
    // has to clear the preset text even though the setting is present.
    WriteIni("[ora]\nsqlldr_character_set=al32utf8\n");
    std::string encoding = "x";
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=PostgreSQL"}));
    Exporter().GetCharEncoding(encoding);
    EXPECT_EQ("", encoding);
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=Oracle"}));
    Exporter().GetCharEncoding(encoding);
    EXPECT_EQ("AL32UTF8", encoding);
}

TEST_F(ExporterWiringTest, DdlOnlyRunsQueryNoRowsOrOneInTheSourcesForm)
{
    struct Case
    {
        int source;
        int subType;
        bool ddlOnly;
        const char* sent;
    };
    // With /DDL, sources 7 and 4 get a limit of one row before the semicolon, source 3 with
    // subtype 1 has the query wrapped under a false condition, and source 2 keeps it as it is.
    // Without /DDL, source 7 is unchanged and source 1 loses the trailing blank and semicolon.
    const Case cases[] = {
        {7, -1, true, "select * from t limit 1;"},
        {4, -1, true, "select * from t limit 1;"},
        {3, 1, true, "SELECT * FROM (select * from t) t WHERE 1=0"},
        {2, -1, true, "select * from t ;"},
        {7, -1, false, "select * from t ;"},
        {1, -1, false, "select * from t"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {"/D=x", "/TARGET=PostgreSQL"};
        if (c.ddlOnly)
            args.push_back("/DDL");
        ASSERT_EQ(0, Read(args));
        auto api = std::make_shared<ReaderTest::CScriptedCatalogApi>();
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetApiFactoryForTests([api](const std::string&) { return api; });
        session->SetDataSourceName("scripted");
        ASSERT_EQ(0, session->Connect());
        const DB_VERSION_INFO source(c.source, c.subType, 9, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        session->set_DbmsVersion(&source);
        CODBCManager manager(session.Get(), Driver().get_TargetDbms(), SQL_C_CHAR, false);
        m_exporter.reset();
        Exporter().set_ODBCManager(&manager);
        Exporter().set_DatabaseSession(session.Get());
        std::string query = "select * from t ;";
        Exporter().ExecuteQuery(nullptr, &query);
        ASSERT_FALSE(api->executed.empty()) << c.source;
        EXPECT_EQ(c.sent, api->executed.front()) << c.source << (c.ddlOnly ? " /DDL" : "");
        // The manager and the session are locals of this pass, so the exporter, which was given
        // pointers to them, is dropped first.
        m_exporter.reset();
    }
}

TEST(MVDataExporter, ColumnDescriptorsFollowTheColumnOrder)
{
    CODBCManager manager(nullptr, DB_VERSION_INFO(), 1, false);
    for (int i = 0; i < 3; ++i)
        manager.Columns.emplace_back(i + 1);
    MVDataExporter* exporter = new MVDataExporter();
    exporter->AddRef();
    exporter->set_ODBCManager(&manager);
    EXPECT_EQ(&manager.Columns[1], exporter->GetColumnDesc(1));
    EXPECT_EQ(nullptr, exporter->GetColumnDesc(3));
    EXPECT_EQ(nullptr, exporter->GetColumnDesc(-1));
    // Position 1 now reads column 2 and position 2 column 1, while position 0 is untouched.
    // Positions outside the three columns gave null above instead of reading past the end.
    exporter->SetColumnDescOrder(1, 2);
    exporter->SetColumnDescOrder(2, 1);
    EXPECT_EQ(2, exporter->GetColumnDescOrder(1));
    EXPECT_EQ(&manager.Columns[2], exporter->GetColumnDesc(1));
    EXPECT_EQ(&manager.Columns[0], exporter->GetColumnDesc(0));
    exporter->SetColumnDescDefaultOrder();
    EXPECT_EQ(&manager.Columns[1], exporter->GetColumnDesc(1));
    EXPECT_EQ(0, exporter->Release());
}
