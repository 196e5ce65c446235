// Object ids, the identifier registry and object options over a live PostgreSQL session, and
// synonyms followed on a session that takes itself for DB2.
#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "CODBCDatabaseSession.h"
#include "DbmsCatalog.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "MVResources.h"
#include "TestConnection.h"
#include "TranslatorTestSupport.h"

namespace
{

using disp::Variant;

// Checks how CMigravaDatabaseInfo finds objects, identifiers and options when its methods are
// called by name through the dispatch interface. Each test connects a session to a live PostgreSQL
// server, sets it as the source next to a made-up target, creates objects in it and compares the
// answers with their ids. The second test also swaps the session's query set and version, so that
// synonym queries run with known answers. Both are skipped when no test databases are set up.
Variant T(const std::string& text)
{
    return Variant::FromText(text);
}

Variant Call(CMigravaDatabaseInfo& info, const std::string& name, std::vector<Variant> args)
{
    std::vector<int> ids;
    EXPECT_EQ(disp::kOk, info.Dispatch()->GetIDsOfNames({name}, ids)) << name;
    disp::DispParams params;
    // Dispatch arguments travel last first, so the list is reversed here and callers can write it
    // in natural order.
    params.Arguments.assign(args.rbegin(), args.rend());
    Variant result;
    disp::ExcepInfo exception;
    // If the name was not found, at(0) throws instead of reading past an empty list.
    EXPECT_EQ(disp::kOk, info.Dispatch()->Invoke(ids.at(0), &params, &result, &exception, nullptr))
        << name << ": " << exception.Description;
    return result;
}

IMVDBPtr<CODBCDatabaseSession> Connect()
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    // A failed connection is only recorded, because ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_EQ(0, session->Connect());
    return session;
}

IMVDBPtr<CMVDBDatabaseInfo> Target(int dbms)
{
    return IMVDBPtr<CMVDBDatabaseInfo>(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(dbms, -1, 19, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
}

std::string Id(int id)
{
    return std::to_string(id);
}

} // namespace

TEST(ObjectIdentityOdbcTest, IdsNamesRegistryAndOptionsOnPostgreSQL)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    IMVDBPtr<CODBCDatabaseSession> session = Connect();
    auto oracle = Target(MVDB_DB_ORA);
    CMigravaDatabaseInfo info;
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(oracle.Get());

    const int table = session->CreateObject("Table", "mv_id", "t_only", 0);
    const int view = session->CreateObject("View", "mv_id", "v_only", 0);
    ASSERT_GT(table, 0);
    ASSERT_GT(view, 0);
    EXPECT_EQ(Id(table), Call(info, "GetObjectID", {T("Table"), T("mv_id"), T("t_only")}).Text);
    // Tables and views share one name space: asking for either kind finds the other. A procedure
    // of that name is not found.
    EXPECT_EQ(Id(table), Call(info, "GetObjectID", {T("View"), T("mv_id"), T("t_only")}).Text);
    EXPECT_EQ(Id(view), Call(info, "GetObjectID", {T("Table"), T("mv_id"), T("v_only")}).Text);
    EXPECT_EQ("-1", Call(info, "GetObjectID", {T("Procedure"), T("mv_id"), T("t_only")}).Text);
    EXPECT_EQ("-1", Call(info, "GetObjectID", {T("Table"), T("mv_id"), T("unknown")}).Text);
    EXPECT_EQ("mv_id", Call(info, "GetSchemaName", {T(Id(table))}).Text);
    EXPECT_EQ("v_only", Call(info, "GetObjectName", {T(Id(view))}).Text);
    // An unknown id and a text that is no number both give an empty name, not an error.
    EXPECT_EQ("", Call(info, "GetObjectName", {T("987654")}).Text);
    EXPECT_EQ("", Call(info, "GetSchemaName", {T("x")}).Text);

    EXPECT_EQ(table, Call(info, "GetObjectFromCache", {T("Table"), T("mv_id"), T("t_only")}).Double);
    EXPECT_EQ(-1, Call(info, "GetObjectFromCache", {T("Table"), T("mv_id"), T("never")}).Double);

    EXPECT_EQ(0, Call(info, "AddIdentifierType", {T("n1"), T("INTEGER")}).Double);
    // The first type wins: the second registration answers -1 and INTEGER stays.
    EXPECT_EQ(-1, Call(info, "AddIdentifierType", {T("n1"), T("VARCHAR")}).Double);
    std::string type;
    session->GetIdentifierType("n1", type);
    EXPECT_EQ("INTEGER", type);
    EXPECT_EQ(0, Call(info, "AddIdentifierTarget",
                      {T("StoredProcedure"), T(""), T("mv_id"), T("p1"), T(""), T("P1_NEW")})
                     .Double);
    EXPECT_EQ(
        1,
        Call(info, "FindIdentifierTarget", {T("StoredProcedure"), T(""), T("mv_id"), T("p1"), T("")}).Int32);

    // Table options reach tables only; column options read "BodyXML" as the body.
    const int column = session->CreateObject("Column", "mv_id", "c1", 0);
    ASSERT_GT(column, 0);
    // The call answers 1 although the column receives nothing, as the next line shows, so the
    // result does not tell whether an option was stored.
    EXPECT_EQ(1, Call(info, "SetTableOption", {Variant::FromDouble(column + 0.7), T("Note"), T("x")}).Int32);
    EXPECT_EQ("", Call(info, "GetColumnOption", {T(Id(column)), T("Note")}).Text);
    EXPECT_EQ(1, Call(info, "SetTableOption", {Variant::FromDouble(table), T("Note"), T("x")}).Int32);
    IMVDBPtr<IMVDBObjectInfo> tableObject;
    ASSERT_EQ(0, session->get_ObjectId(table, tableObject.GetAddressOf()));
    std::string note;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    ASSERT_TRUE((GetParam<IMVDBObjectInfo, std::string>(tableObject.Get(), "Note", &note)));
    EXPECT_EQ("x", note);

    IMVDBPtr<IMVDBObjectInfo> columnObject;
    ASSERT_EQ(0, session->get_ObjectId(column, columnObject.GetAddressOf()));
    const std::string plain = "plain";
    // Stored under "BodyXml", which differs from the special name "BodyXML" only in case. The two
    // reads below must therefore give different answers.
    SetParam<IMVDBObjectInfo, std::string>(columnObject.Get(), "BodyXml", &plain);
    tt::LogScope log;
    EXPECT_EQ("plain", Call(info, "GetColumnOption", {T(Id(column)), T("BodyXml")}).Text);
    EXPECT_NE("plain", Call(info, "GetColumnOption", {T(Id(column)), T("BodyXML")}).Text);
    // Ids are traced as floating-point numbers with six decimals, so id 12 appears as 12.000000.
    EXPECT_EQ(2, log->Count("GetColumnOption: id - " + Id(column) + ".000000\tcolName - "));
    EXPECT_EQ(1, log->Count("\tOptName - BodyXml\tvalue - plain"));
    // The table does hold a "Note" option, but a column lookup must not reach it.
    EXPECT_EQ("", Call(info, "GetColumnOption", {T(Id(table)), T("Note")}).Text);
    EXPECT_EQ("", Call(info, "GetAtribute", {T(Id(table)), T("missing")}).Text);
    tableObject->SetAttribute("kind", "base");
    EXPECT_EQ("base", Call(info, "GetAtribute", {T(Id(table)), T("kind")}).Text);
}

// A session on the PostgreSQL server that takes itself for DB2, with a synonym query that answers
// a chain S1 -> S2 -> T_REAL and a cycle C1 -> C2 -> C1.
TEST(ObjectIdentityOdbcTest, SynonymChainsEndAndMySqlTargetsAskNothing)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    std::string querySet;
    ASSERT_TRUE(MVLoadResource("XML", 144, querySet));
    // The query answers one step at a time: S1 gives S2, S2 gives T_REAL, C1 gives C2, and only C2
    // reaches the ELSE. T_REAL yields no row, which ends the chain.
    const std::string synonym =
        "<Queries name=\"MVDB_QUERY_TABLEBYSYNONYM\"><Query><body>"
        "SELECT 'MV_ID' AS schema, CASE '%2' WHEN 'S1' THEN 'S2' WHEN 'S2' THEN 'T_REAL' WHEN 'C1' THEN 'C2' "
        "ELSE 'C1' END AS object WHERE '%1' = 'MV_ID' AND '%2' IN ('S1', 'S2', 'C1', 'C2')</body>"
        "<Parameters><param num=\"1\" name=\"SchemaPattern\"/><param num=\"2\" name=\"ObjectPattern\"/>"
        "</Parameters></Query></Queries>";
    querySet.insert(querySet.rfind("</QuerySet>"), synonym);
    IMVDBPtr<CODBCDatabaseSession> session = Connect();
    // The text is captured by value, so the loader does not depend on the local variable.
    session->SetQuerySetLoaderForTests(
        [querySet](int, std::string& text)
        {
            text = querySet;
            return 0;
        });
    const DB_VERSION_INFO db2(MVDB_DB_DB2, -1, 11, 5, -1, -1, 36, -1, -1, -1, -1, -1);
    // Only the session's idea of its DBMS changes. The server is still PostgreSQL, so the added
    // query must be valid there.
    session->set_DbmsVersion(&db2);
    const int real = session->CreateObject("Table", "MV_ID", "T_REAL", 0);
    ASSERT_GT(real, 0);

    auto mysql = Target(MVDB_DB_MySQL);
    CMigravaDatabaseInfo quiet;
    quiet.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    quiet.m_dbHelper.set_TargetDatabaseInfo(mysql.Get());
    // For a MySQL target the synonym is not followed, although S1 would lead to a real table.
    EXPECT_EQ("-1", Call(quiet, "GetObjectID", {T("Table"), T("MV_ID"), T("S1")}).Text);

    auto oracle = Target(MVDB_DB_ORA);
    CMigravaDatabaseInfo info;
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(oracle.Get());
    tt::LogScope log;
    EXPECT_EQ(Id(real), Call(info, "GetObjectID", {T("Table"), T("MV_ID"), T("S1")}).Text);
    // The cycle must end with "not found" instead of going round for ever.
    EXPECT_EQ("-1", Call(info, "GetObjectID", {T("Table"), T("MV_ID"), T("C1")}).Text);
    EXPECT_EQ("-1", Call(info, "GetObjectID", {T("Table"), T("MV_ID"), T("NONE")}).Text);
    EXPECT_EQ(0, log->Count("Unknown error"));
}
