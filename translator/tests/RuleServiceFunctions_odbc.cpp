// The rule functions that read a live source session: the type-mapping range on mv_pg.
#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "CODBCDatabaseSession.h"
#include "MVDBOptionAccess.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "TranslatorTestSupport.h"

namespace
{

// Runs a rule function by name as a script host would: GetIDsOfNames turns the name into an id,
// then Invoke runs it. A failed step marks the test as failed but does not stop it, so the caller
// may go on with an empty result.
disp::Variant Call(CMigravaDatabaseInfo& info, const std::string& name, std::vector<disp::Variant> args)
{
    std::vector<int> ids;
    EXPECT_EQ(disp::kOk, info.Dispatch()->GetIDsOfNames({name}, ids)) << name;
    disp::DispParams params;
    // Dispatch arguments are stored last first, so the list is reversed here and callers can write
    // it in reading order.
    params.Arguments.assign(args.rbegin(), args.rend());
    disp::Variant result;
    disp::ExcepInfo exception;
    EXPECT_EQ(disp::kOk, info.Dispatch()->Invoke(ids.at(0), &params, &result, &exception, nullptr))
        << name << ": " << exception.Description;
    return result;
}

TEST(RuleServiceOdbcTest, TypeMappingRangeOfASourceType)
{
    // Stands before any session work, so a machine without the test databases skips the test
    // rather than failing at Connect.
    MV_SKIP_WITHOUT_TEST_DATABASES();
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    // ASSERT rather than EXPECT, because the mapping lookup below needs an open source session.
    ASSERT_EQ(0, session->Connect());
    IMVDBPtr<CMVDBDatabaseInfo> mysql(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(4, -1, 8, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
    CMigravaDatabaseInfo info;
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(mysql.Get());
    // Varies only the first and the seventh of the nine arguments, so a change in the text can
    // come only from those two.
    auto range = [&](double first, double length)
    {
        using disp::Variant;
        return Call(info, "GetDBMSToDBMSDataTypeMappingRange",
                    {Variant::FromDouble(first), Variant::FromDouble(0), Variant::FromDouble(0),
                     Variant::FromDouble(0), Variant::FromText("int4"), Variant::FromText(""),
                     Variant::FromDouble(length), Variant::FromDouble(0), Variant::FromDouble(0)})
            .Text;
    };
    const std::string text = range(0, 0);
    EXPECT_NE(std::string::npos, text.find("DataType")) << text;
    // A length of 0.9 must act like 0, and a first argument of 7 must not change the answer
    // either.
    EXPECT_EQ(text, range(7, 0.9));
}

disp::Variant T(const std::string& text)
{
    return disp::Variant::FromText(text);
}

// The steps share one session and build on each other: values written by the Set functions are
// read back later, so their order matters.
TEST(RuleServiceOdbcTest, ParametersOnTablesColumnsObjectsAndTheDatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // The empty string is the success value, so a failing setup shows its own text in the
    // assertion message. The tables named below must be there before they are looked up.
    ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_pg"));
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());
    IMVDBPtr<CMVDBDatabaseInfo> oracle(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(1, -1, 19, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
    CMigravaDatabaseInfo info;
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(oracle.Get());

    EXPECT_EQ("Ok",
              Call(info, "SetTableParamValue", {T("mv_src_a"), T("t_serial"), T("Note"), T("n1")}).Text);
    EXPECT_EQ("n1", Call(info, "GetTableParamValue", {T("mv_src_a"), T("t_serial"), T("Note")}).Text);
    // "Error" is an ordinary text result. Call still expects kOk from Invoke, so a rule has to
    // compare the text to notice a failed lookup.
    EXPECT_EQ("Error", Call(info, "GetTableParamValue", {T("mv_src_a"), T("t_serial"), T("NoNote")}).Text);
    EXPECT_EQ("Error",
              Call(info, "SetTableParamValue", {T("mv_src_a"), T("no_table"), T("Note"), T("x")}).Text);
    EXPECT_EQ(
        "Ok",
        Call(info, "SetDirtyTableData", {T("mv_src_a"), T("t_serial"), disp::Variant::FromInt32(0)}).Text);
    EXPECT_EQ(
        "Error",
        Call(info, "SetDirtyTableData", {T("mv_src_a"), T("nothing"), disp::Variant::FromInt32(1)}).Text);

    // The failing read below differs from the good one only in the column name, so its "Error"
    // comes from the column and not from the parameter.
    EXPECT_EQ("Ok",
              Call(info, "SetColumnParamValue", {T("mv_src_a"), T("t_serial"), T("name"), T("Note"), T("c1")})
                  .Text);
    EXPECT_EQ("c1",
              Call(info, "GetColumnParamValue", {T("mv_src_a"), T("t_serial"), T("name"), T("Note")}).Text);
    EXPECT_EQ("Error",
              Call(info, "GetColumnParamValue", {T("mv_src_a"), T("t_serial"), T("nope"), T("Note")}).Text);

    EXPECT_EQ("Ok", Call(info, "SetDatabaseParamValue", {T("RuleNote"), T("d1")}).Text);
    EXPECT_EQ("d1", Call(info, "GetDatabaseParamValue", {T("RuleNote")}).Text);
    EXPECT_EQ("Error", Call(info, "GetDatabaseParamValue", {T("NoRuleNote")}).Text);

    EXPECT_EQ("Ok",
              Call(info, "SetObjectParamValue", {T("Table"), T("mv_src_a"), T("t_serial"), T("Obj"), T("o1")})
                  .Text);
    EXPECT_EQ("o1",
              Call(info, "GetObjectParamValue", {T("Table"), T("mv_src_a"), T("t_serial"), T("Obj")}).Text);
    // The flag goes in as 5 and reads back as "1" from the parameter "Dirty", so the number passed
    // is not kept as it is.
    EXPECT_EQ("Ok", Call(info, "SetDirtyObject",
                         {T("Table"), T("mv_src_a"), T("t_serial"), disp::Variant::FromInt32(5)})
                        .Text);
    EXPECT_EQ("1",
              Call(info, "GetObjectParamValue", {T("Table"), T("mv_src_a"), T("t_serial"), T("Dirty")}).Text);
    EXPECT_EQ("Error",
              Call(info, "GetObjectParamValue", {T("View"), T("mv_src_a"), T("none"), T("Obj")}).Text);

    // The id comes back as a double. A negative one would leave the steps below without an object,
    // hence the ASSERT.
    const double id = Call(info, "CreateScriptObject", {T("Script")}).Double;
    ASSERT_GE(id, 0);
    // SetOutputNames takes no id. It works on the object whose id stands in m_trId as text, so
    // this must be set before that call.
    info.m_trId = std::to_string(static_cast<int>(id));
    Call(info, "SetOption", {disp::Variant::FromDouble(id), T("Opt"), T("v")});
    EXPECT_EQ("v", Call(info, "GetOption", {disp::Variant::FromDouble(id), T("Opt")}).Text);
    // An id without an object gives empty text, not a failed Invoke.
    EXPECT_EQ("", Call(info, "GetOption", {disp::Variant::FromDouble(id + 1000), T("Opt")}).Text);
    EXPECT_EQ(0.0, Call(info, "SetOutputNames", {T("tgt.obj")}).Double);
    IMVDBPtr<IMVDBObjectInfo> object;
    // The object is fetched from the session itself, which shows that the rule function changed
    // the session's object and not a copy. "tgt.obj" must have been split at the dot into schema
    // and name.
    ASSERT_EQ(0, session->get_ObjectId(static_cast<int32_t>(id), object.GetAddressOf()));
    std::string name;
    std::string schema;
    GetParam<IMVDBObjectInfo, std::string>(object.Get(), "TargetObjectName", &name);
    GetParam<IMVDBObjectInfo, std::string>(object.Get(), "TargetObjectSchema", &schema);
    EXPECT_EQ("obj", name);
    EXPECT_EQ("tgt", schema);
    // A name without a dot must also empty the schema. The variable still holds "tgt" from the
    // read above, so the check fails if the old schema survives.
    Call(info, "SetOutputNames", {T("plain")});
    GetParam<IMVDBObjectInfo, std::string>(object.Get(), "TargetObjectName", &name);
    GetParam<IMVDBObjectInfo, std::string>(object.Get(), "TargetObjectSchema", &schema);
    EXPECT_EQ("plain", name);
    EXPECT_EQ("", schema);

    const double types = Call(info, "CreateScriptObject", {T("Script")}).Double;
    // GlobalTypes is given no id either; the cache entry "g_types" leads it to this script, so the
    // entry has to exist before the first GlobalTypes call.
    Call(info, "AddToCache", {disp::Variant::FromDouble(types), T(""), T("g_types")});
    const std::string first = Call(info, "GlobalTypes", {T("CHAR(10)"), T("g_my_type")}).Text;
    // The type text is the key. A second request for CHAR(10) returns the name given the first
    // time and ignores the new suggestion "other".
    EXPECT_EQ(first, Call(info, "GlobalTypes", {T("CHAR(10)"), T("other")}).Text);
    const std::string second = Call(info, "GlobalTypes", {T("INTEGER"), T("l_int_t")}).Text;
    EXPECT_NE(first, second);
    IMVDBPtr<IMVDBObjectInfo> script;
    ASSERT_EQ(0, session->get_ObjectId(static_cast<int32_t>(types), script.GetAddressOf()));
    std::string body;
    GetParam<IMVDBObjectInfo, std::string>(script.Get(), "BodyXML", &body);
    // One entry per distinct type, in order of first use: three calls leave two lines, with a
    // comma between them and none before END GLOBALS.
    EXPECT_EQ("<Script><Body>GLOBALS \nDEFINE \n" + first + " CHAR(10),\n" + second +
                  " INTEGER\nEND GLOBALS"
                  "</Body></Script>",
              body);
}

TEST(RuleServiceOdbcTest, ConnectOdbcInformationAndCatalogColumns)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // Opened before both connection attempts, so the password check below sees the trace lines of
    // each.
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    CMigravaDatabaseInfo info;
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");

    const std::string refused = Call(info, "Connect", {T("mv_pg"), T(user), T("wrong-" + password)}).Text;
    EXPECT_EQ(0u, refused.find("<ConnectionError><Errors><ErrorInfo ")) << refused;
    // The first and the last position are equal only if there is exactly one ErrorInfo element.
    EXPECT_EQ(refused.find("<ErrorInfo"), refused.rfind("<ErrorInfo")) << refused;

    const std::string connected = Call(info, "Connect", {T("mv_pg"), T(user), T(password)}).Text;
    // Success uses the ConnectionError root too; what tells it from a refusal is the first child,
    // DatabaseInfo instead of Errors.
    EXPECT_EQ(0u, connected.find("<ConnectionError><DatabaseInfo")) << connected.substr(0, 200);
    // The refused password ends with the real one, so this one search catches either of them in a
    // trace line. An empty password would be found in every line, so MV_TEST_PASSWORD must be set.
    for (const std::string& line : log->traced)
        EXPECT_EQ(std::string::npos, line.find(password)) << line;

    // Valid rows run from 0 to rows - 1; the row just before and the row just after that range
    // both give empty text.
    const double rows = Call(info, "getODBCInfoCount", {}).Double;
    EXPECT_GT(rows, 0);
    EXPECT_NE("",
              Call(info, "getODBCInfo", {disp::Variant::FromDouble(0), disp::Variant::FromDouble(0)}).Text);
    EXPECT_EQ("",
              Call(info, "getODBCInfo", {disp::Variant::FromDouble(-1), disp::Variant::FromDouble(0)}).Text);
    EXPECT_EQ(
        "", Call(info, "getODBCInfo", {disp::Variant::FromDouble(rows), disp::Variant::FromDouble(0)}).Text);

    // The catalog's columns come from the table-column function of the same object.
    auto invoke = [&info](const std::string& name, std::vector<disp::Variant> args, std::string& xml)
    {
        std::vector<int> ids;
        info.Dispatch()->GetIDsOfNames({name}, ids);
        disp::DispParams params;
        params.Arguments.assign(args.rbegin(), args.rend());
        disp::Variant result;
        disp::ExcepInfo exception;
        // Keeps the code instead of expecting kOk as Call does, so the comparison also holds when
        // both functions fail alike.
        const int code = info.Dispatch()->Invoke(ids.at(0), &params, &result, &exception, nullptr);
        // Reduces the outcome to "document" or the error text. The comparison below is therefore
        // about the kind of result, not the columns in it.
        xml = result.Nodes.Document ? "document" : exception.Description;
        return code;
    };
    std::string direct;
    std::string catalog;
    const int directCode = invoke("GetTableColumns", {T("mv_src_a"), T("t_serial")}, direct);
    EXPECT_EQ(directCode, invoke("GetCatTableColumns", {T(""), T("mv_src_a"), T("t_serial")}, catalog));
    EXPECT_EQ(direct, catalog);
    // With a user name as first argument only the return code has to match; the text is compared
    // just for the empty one.
    EXPECT_EQ(directCode, invoke("GetCatTableColumns", {T(user), T("mv_src_a"), T("t_serial")}, catalog));
}

} // namespace
