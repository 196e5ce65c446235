// Object lists with bodies: one or more rows per object (schema, name, a piece of its text, line
// number, type) grouped into one object info per object, the end of an object seen one row late,
// infos reused from the session's cache, and the body XML stored on each info.
#pragma once

#include <cstdio>
#include <string>

#include "CODBCObjectInfos.h"
#include "CODBCObjectList.h"
#include "ObjectKinds.h"

// Columns of an object list with bodies: 1 schema, 2 name, 3 text, 4 line, 5 type or status.
template <int N, class C> class CODBCObjectWithBodyListT : public CODBCObjectList
{
public:
    using CODBCObjectList::GetQuery;
    using CODBCObjectList::Load;
    using CODBCObjectList::Serialize;

    // A null session leaves a default version record. Column 3 holds the text; column 5 serves as
    // the second source here and is also given to the first spare column when bodies are loaded.
    explicit CODBCObjectWithBodyListT(CODBCDatabaseSession* session) : CODBCObjectList(session)
    {
        m_DbmsVersion = session != nullptr ? session->GetDbmsVersion() : DB_VERSION_INFO();
        m_colBody.column = 3;
        m_colSecondBody.column = 5;
    }

    int GetObjectKind() const override { return N; }

    int Load(const char* catalog, const char* schema, const char* object, bool withBody) override
    {
        // The flag has to be set before the base load, because both the query text and the column
        // binding depend on it.
        m_bLoadBody = withBody;
        return CODBCObjectList::Load(catalog, schema, object);
    }

    std::string& GetQuery(std::string& query, const std::string&, const std::string& schema,
                          const std::string& object) override
    {
        // The catalog argument is not used: an empty string goes to the session in its place, so
        // the query is narrowed by schema and name alone.
        query = m_pDatabaseSession->GetQuery(MVDB_QUERY_OBJECTLIST, N, std::string(), schema, object,
                                             m_bLoadBody);
        return query;
    }

    // The body column is never bound: its whole text is read with SQLGetData after each fetch.
    int BindColumns() override
    {
        // A refused bind may be thrown as an int code. Turning it into the return value here keeps
        // exceptions from leaving the method.
        try
        {
            if (m_bLoadBody)
                m_colExtra1.column = 5;
            const int result = CODBCObjectList::BindColumns();
            if (result < 0)
                return result;
            // The line number is left unbound for Oracle kinds whose body type is -2. For example,
            // kind 6 on Oracle skips this block, while Sybase with subtype 0 also has type -2 but
            // still binds the line column.
            if (m_bLoadBody && !(ObjectBodyType() == -2 && m_DbmsVersion.primary.DbmsType == MVDB_DB_ORA))
            {
                if (m_nLineCol == MVDB_COLUMN_UNBOUND)
                    m_nLine = 1;
                else if (Api()->SQLBindCol(m_hStatement, m_nLineCol, SQL_C_LONG, &m_nLine, sizeof(m_nLine),
                                           &m_nLineInd) < 0)
                {
                    OnSQLError("Bind column failed.");
                    return -1;
                }
            }
            const int32_t dbms = m_DbmsVersion.primary.DbmsType;
            if (dbms == MVDB_DB_INFORMIX || dbms == MVDB_DB_POSTGRESQL || dbms == MVDB_DB_ENTERPRISEDB ||
                dbms == MVDB_DB_GREENPLUM || dbms == MVDB_DB_VPOSTGRES)
                BindText(m_colExtra1.column, m_colExtra1.value, sizeof(m_colExtra1.value),
                         &m_colExtra1.indicator);
            return 0;
        }
        catch (int code)
        {
            return code;
        }
        catch (...)
        {
            return -1;
        }
    }

    int PreFetch() override
    {
        const int result = CODBCObjectList::PreFetch();
        if (result < 0)
            return result;
        // The buffers are cleared before the next row arrives, so a column that delivers nothing
        // does not show the previous row's value. A failed base call returns earlier and leaves
        // them untouched.
        m_colBody.EmptyValue();
        m_colSecondBody.EmptyValue();
        m_colExtra2.EmptyValue();
        m_nLine = 0;
        m_nLineInd = SQL_NULL_DATA;
        m_bEncrypted = false;
        return result;
    }

    // Fetches a row and, with bodies, reads its whole text (and the second source where it applies)
    // before the row is grouped, so that no piece is left behind at a hand-over.
    SQLRETURN Fetch() override
    {
        ICacheInputStream* in = GetCacheInputStream(GetSession());
        // When the cache stream has a section for this list, the row is replayed and Serialize
        // restores its texts. There is then no live column to read, so the long reads below are
        // skipped.
        const bool replayed = in != nullptr && in->FindSection(GetListKey().c_str());
        const SQLRETURN code = CODBCObjectList::Fetch();
        if (replayed || !m_bLoadBody || (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO))
            return code;
        // A failed read replaces the fetch code, so a row whose text could not be read is reported
        // as an error and not as a short body.
        SQLRETURN read = ReadLongColumn(m_colBody.column, m_colBody.text, &m_colBody.indicator);
        if (read < 0)
            return read;
        if (m_bSecondSource && m_DbmsVersion.primary.DbmsType == MVDB_DB_SYBASE &&
            m_DbmsVersion.primary.SubType == 2)
        {
            bool useFunctionSource = false;
            ::GetParam(GetSession(), "USE_FUNCTION_SOURCE_CODE", &useFunctionSource);
            if (useFunctionSource)
            {
                // This read comes after that of column 3 because ODBC drivers need not let
                // SQLGetData go back to a lower column. An empty second source leaves the first
                // text in place.
                read =
                    ReadLongColumn(m_colSecondBody.column, m_colSecondBody.text, &m_colSecondBody.indicator);
                if (read < 0)
                    return read;
                if (!m_colSecondBody.text.empty())
                {
                    m_colBody.text = m_colSecondBody.text;
                    m_colBody.indicator = m_colSecondBody.indicator;
                }
            }
        }
        // The fixed buffer takes at most its size less one character, leaving room for the
        // terminator. The whole text stays in the text member, which the grouping uses.
        m_colBody.SetValue(m_colBody.text.substr(0, sizeof(m_colBody.value) - 1));
        // The indicator counts the whole text, not the cut copy, and PostFetch works out its
        // padding from it. SQL_NULL_DATA survives only when the text is empty too.
        m_colBody.indicator = m_colBody.text.empty() && m_colBody.indicator == SQL_NULL_DATA
                                  ? SQL_NULL_DATA
                                  : static_cast<SQLLEN>(m_colBody.text.size());
        return code;
    }

    // The object list's PostFetch records and replays the whole row (Serialize chains the levels).
    int PostFetch() override
    {
        // Result codes: negative is an error, 0 hands an object to CreateItem, 1 means nothing to
        // hand over yet, and 100 is the end of the rows.
        int a = CODBCObjectList::PostFetch();
        if (a < 0 || a == 1)
            return a;
        const DbmsDescriptor session = m_pDatabaseSession->GetDbmsVersion().primary;
        // On Teradata, rows of kinds 6 and 7 take the requested catalog, schema and name, so their
        // pieces group together. An empty text clears the row's schema and name, which makes the
        // comparison below see a change and hand over what was collected.
        if ((N == 6 || N == 7) && session.DbmsType == MVDB_DB_TERADATA && m_bLoadBody)
        {
            m_strRowCatalog = m_strCatalog;
            m_strRowSchema = m_strSchema;
            m_strRowName = m_strObject;
            if (!m_colBody.text.empty())
                a = 1;
            else
            {
                m_strRowSchema.clear();
                m_strRowName.clear();
            }
        }
        // This entry is filed under the names as requested, unlike the entries CreateItem adds
        // under each object's own names.
        if (a == 100)
            m_pDatabaseSession->AddObjectsToCache(N, m_strCatalog.c_str(), m_strSchema.c_str(),
                                                  m_strObject.c_str(), m_pItems.Get());
        // Without bodies there is nothing to group: each row stands for itself and the base result
        // is passed on.
        if (!m_bLoadBody)
            return a;
        std::string text = m_colBody.text;
        // Informix pieces that end in blanks keep exactly one, so "END   " becomes "END ", and a
        // piece of blanks alone becomes a single blank.
        if (session.DbmsType == MVDB_DB_INFORMIX && !text.empty() && text.back() == ' ')
            text = MVDBTrimRight(text.substr(0, text.find_last_not_of(' ') + 1)) + " ";
        for (char& c : text)
            if (c == 0x1A)
                c = '\n';
        m_colBody.text = text;
        // This is the length as fetched, before the trimming above, and it belongs to the current
        // row even if the text is replaced by the finished object's below.
        const SQLLEN rowLength = m_colBody.indicator;
        // For rows A, A, B the results are 1, 1, 0: the first A is held, the second is appended,
        // and B causes A to be handed over while B is held. If the end arrives with empty row
        // names, B is handed over with 0; the held names are then empty as well, so the next call
        // finds them equal and returns 100.
        if (m_strRowSchema == m_strPrevSchema && m_strRowName == m_strPrevName && RowContinuesObject())
        {
            if (a != 100)
            {
                // The pad still describes the previous row at this point; it is recomputed for the
                // current row further down. One encrypted row marks the whole object as encrypted.
                AddNextBodyLine();
                m_bPrevEncrypted = m_bPrevEncrypted || m_bEncrypted;
                a = 1;
            }
        }
        else if (!m_strPrevSchema.empty() || !m_strPrevName.empty())
        {
            // The finished object is copied out first, then the current row is held, and only then
            // are the row fields overwritten with the copies for CreateItem. Any other order would
            // lose either the finished text or the first piece of the next object.
            const std::string schema = m_strPrevSchema;
            const std::string name = m_strPrevName;
            const std::string body = m_strBody;
            const std::string type = m_strPrevType;
            const std::string status = m_strPrevStatus;
            const bool encrypted = m_bPrevEncrypted;
            SetFirstBodyLine();
            HoldCurrentRow();
            m_strRowSchema = schema;
            m_strRowName = name;
            m_colExtra1.text = type;
            m_colBody.text = body;
            m_colExtra2.text = status;
            m_bEncrypted = encrypted;
            a = 0;
        }
        else
        {
            SetFirstBodyLine();
            HoldCurrentRow();
            a = 1;
        }
        m_strPad.clear();
        const bool ase = session.DbmsType == MVDB_DB_SYBASE && session.SubType == 1;
        const bool oldSqlServer =
            session.DbmsType == MVDB_DB_MSSQL && session.MajorVersion != -1 && session.MajorVersion < 7;
        // These products are treated as giving text in pieces of 255 characters. A row of 250
        // characters leaves 5 blanks to be put before the next piece of the same object; a length
        // of 0, 255 or more leaves none. A major version of -1 does not count as an old server.
        if ((ase || oldSqlServer) && rowLength > 0 && rowLength < 255)
            m_strPad.assign(static_cast<size_t>(255 - rowLength), ' ');
        if (a == 0 && m_colBody.text.empty())
        {
            // An object whose body cannot be read is left out; the list goes on.
            std::string typeName;
            GetTypeName(typeName);
            LogPrintF("\nWARNING: Body is not available. %s %s.%s is skipped.\n", typeName.c_str(),
                      m_strRowSchema.c_str(), m_strRowName.c_str());
            // The run names it among what did not arrive.
            std::string skipped;
            ::GetParam(GetSession(), "SkippedObjects", &skipped);
            // Earlier entries are read back first and kept. Each entry is the kind, a tab, the
            // name and a line break; an empty schema drops the dot as well.
            skipped += std::to_string(N) + "\t" + (m_strRowSchema.empty() ? "" : m_strRowSchema + ".") +
                       m_strRowName + "\n";
            ::SetParam(GetSession(), "SkippedObjects", &skipped);
            return 1;
        }
        return a;
    }

    int CreateItem(IMVDBObjectInfo** out) override
    {
        // The row fields hold the finished object by now, since PostFetch swapped them in; without
        // bodies they hold the current row.
        int r = CODBCObjectList::CreateItem(out);
        if (r != 0)
            return r;
        LogTraceF("\n\tFetched ObjectWithBody (%s,%s,%s,%s,%d)", m_strRowSchema.c_str(), m_strRowName.c_str(),
                  m_colExtra1.text.c_str(), m_bLoadBody ? "LoadBody" : "",
                  static_cast<int>(m_colBody.text.size()));
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
        if (ReuseCachedInfo() &&
            m_pDatabaseSession->GetCachedObjects(N, m_strRowCatalog.c_str(), m_strRowSchema.c_str(),
                                                 m_strRowName.c_str(), cached.GetAddressOf(), 0) == 0 &&
            cached)
        {
            IMVDBPtr<IMVDBUnknown> item;
            if (cached->get_Next(item.GetAddressOf()) == 0 && item)
            {
                r = item->QueryInterface(IMVDBObjectInfo::GetIDI(), reinterpret_cast<void**>(out));
                if (r == 0 && N != 0)
                {
                    // The body XML is rebuilt even for a reused info, because infos are also
                    // cached by loads without bodies and may lack the text.
                    const std::string xml = GetBodyXml(*out);
                    ::SetParam(*out, "BodyXML", &xml);
                }
                return r;
            }
        }
        IMVDBPtr<IMVDBObjectInfo> info;
        r = m_pDatabaseSession->create_new_object(info.GetAddressOf(), N);
        // A call that reports success but yields no object is turned into -1, so the caller does
        // not go on with a null info.
        if (r < 0 || !info)
            return r < 0 ? r : -1;
        const bool encrypted = m_bEncrypted;
        ::SetParam(info.Get(), "BodyEncrypted", &encrypted);
        // The session's setting is copied to the info before the XML is built, because GetBodyXml
        // reads it from the info and not from the session.
        std::string replace;
        ::GetParam(GetSession(), "REPLACE_NON_EN_SYMBOLS", &replace);
        ::SetParam(info.Get(), "REPLACE_NON_EN_SYMBOLS", &replace);
        info->set_Catalog(m_strRowCatalog.c_str());
        info->set_Schema(m_strRowSchema.c_str());
        info->set_Name(m_strRowName.c_str());
        if (m_pDatabaseSession->GetDbmsVersion().primary.DbmsType == MVDB_DB_ORA && m_bLoadBody)
        {
            const std::string status = m_colExtra2.text;
            ::SetParam(info.Get(), "DBObjectStatus", &status);
            LogTraceF("\t%s", status.c_str());
            // An invalid status is only logged; the info is still created and cached.
            if (status == "INVALID")
                LogPrintF(
                    "\nMG_NOTE: The procedure %s.%s is defined as Not Valid in the source database. The "
                    "conversion of %s.%s might fail. Please revalidate the procedure in the source database "
                    "in order to achieve proper conversion.\n",
                    m_strRowSchema.c_str(), m_strRowName.c_str(), m_strRowSchema.c_str(),
                    m_strRowName.c_str());
        }
        const std::string xmlName = MVDBIdentifierTypeToString(N);
        ::SetParam(info.Get(), "XMLName", &xmlName);
        if (N != 0)
        {
            const std::string xml = GetBodyXml(info.Get());
            ::SetParam(info.Get(), "BodyXML", &xml);
        }
        // The cache keeps lists, so the info is wrapped in a list of one. The lookup above takes
        // the first entry when the same object comes up again.
        IMVDBPtr<CMVDBUnknownList> single(new CMVDBUnknownList());
        single->Add(static_cast<IMVDBUnknown*>(info.Get()));
        int length = 0;
        single->get_Length(&length);
        LogTraceF("\n\tAdding ObjectWithBody (%s,%s) length = %d to cache", m_strRowSchema.c_str(),
                  m_strRowName.c_str(), length);
        m_pDatabaseSession->AddObjectsToCache(N, m_strRowCatalog.c_str(), m_strRowSchema.c_str(),
                                              m_strRowName.c_str(), single.Get());
        return info->QueryInterface(IMVDBObjectInfo::GetIDI(), reinterpret_cast<void**>(out));
    }

    int Serialize(ICacheOutputStream* out) override
    {
        // The order of the fields here must match the reading overload exactly, with this level's
        // fields before the base's. A change to one needs the same change in the other.
        if (out == nullptr)
            return 0;
        *out << m_colBody << m_colSecondBody;
        WriteInt32(*out, m_nLine);
        WriteInt32(*out, static_cast<int32_t>(m_nLineInd));
        WriteFlag(*out, m_bEncrypted);
        return CODBCObjectList::Serialize(out);
    }

    int Serialize(ICacheInputStream* in) override
    {
        if (in == nullptr || !in->FindSection(GetListKey().c_str()))
            return 0;
        *in >> m_colBody >> m_colSecondBody;
        m_nLine = ReadInt32(*in);
        ReadIndicator(*in, m_nLineInd);
        m_bEncrypted = ReadFlag(*in);
        return CODBCObjectList::Serialize(in);
    }

    // Lists that build a statement from attributes override this, put the statement in the body
    // text and then call this version, which starts the collected body with it.
    virtual void SetFirstBodyLine() { m_strBody = m_colBody.text; }
    // Whether a row of the same schema and name belongs to the object being collected (routines
    // of one name are told apart by their specific names where a list reads them).
    virtual bool RowContinuesObject() { return true; }
    // Whether an info cached under the object's schema and name may stand for it.
    virtual bool ReuseCachedInfo() { return true; }
    virtual void AddNextBodyLine()
    {
        m_strBody += m_strPad;
        m_strBody += m_colBody.text;
    }
    // -2 for the products whose text the original catalogs give in pieces, else 1.
    virtual int ObjectBodyType()
    {
        const DbmsDescriptor& d = m_DbmsVersion.primary;
        if ((d.DbmsType == MVDB_DB_DB2 && d.SubType == 0) ||
            (d.DbmsType == MVDB_DB_SYBASE && d.SubType != 1) || d.DbmsType == MVDB_DB_HIRDB ||
            d.DbmsType == MVDB_DB_SAP_HANA)
            return -2;
        if (d.DbmsType == MVDB_DB_ORA && (N == 2 || N == 6 || N == 7 || N == 8 || N == 9))
            return -2;
        return 1;
    }

    // The body XML of the object being handed over, for the info being created.
    std::string GetBodyXml(IMVDBObjectInfo* info)
    {
        std::string id;
        GetParamAsStr(info, "ObjectID", &id);
        const std::string element = MVDBIdentifierTypeToString(N);
        std::string xml = "<" + element + " id=\"" + id + "\" schema=\"" + EscapeBodyXmlText(m_strRowSchema) +
                          "\" name=\"" + EscapeBodyXmlText(m_strRowName) + "\">";
        if (m_bLoadBody)
        {
            xml += "<Body ";
            if (m_bEncrypted)
                xml += "encrypted=\"Yes\" ";
            xml += ">" + EscapeBodyXmlText(m_colBody.text) + "</Body>";
        }
        if (N == 4)
        {
            const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
            if (d.DbmsType == MVDB_DB_SYBASE && d.SubType == 2)
            {
                size_t start = 0;
                // The groups are split at commas and empty parts are skipped: "A,,B" gives two
                // elements. An empty list passes through once, adds nothing and ends, since start
                // then lies past the size.
                while (start <= m_strUserGroups.size())
                {
                    size_t comma = m_strUserGroups.find(',', start);
                    if (comma == std::string::npos)
                        comma = m_strUserGroups.size();
                    const std::string group = m_strUserGroups.substr(start, comma - start);
                    if (!group.empty())
                        xml += "<Group name=\"" + EscapeBodyXmlText(group) + "\" />";
                    start = comma + 1;
                }
                ::SetParam(info, "USER_GROUP_LIST", &m_strUserGroups);
            }
        }
        xml += "</" + element + ">";
        std::string replace;
        ::GetParam(info, "REPLACE_NON_EN_SYMBOLS", &replace);
        // The replacement runs over the finished XML, so it covers names and groups as well as the
        // body. The setting is compared without regard to case.
        if (LowerCaseText(replace) == "yes")
            xml = ReplaceNonEnSymbols(xml);
        return xml;
    }

protected:
    // The current row becomes the object being collected.
    void HoldCurrentRow()
    {
        m_strPrevSchema = m_strRowSchema;
        m_strPrevName = m_strRowName;
        m_strPrevType = m_colExtra1.text;
        // The status comes from the bound value, not the text member, because PostFetch uses the
        // text member to pass on the status of the object being handed over.
        m_strPrevStatus = m_colExtra2.ValueText();
        m_bPrevEncrypted = m_bEncrypted;
    }

    // Copy taken at construction for binding and fetching; PostFetch and CreateItem ask the
    // session again.
    DB_VERSION_INFO m_DbmsVersion;
    uint16_t m_nLineCol = 4;
    CODBCColumnBufferT<65536> m_colBody;
    CODBCColumnBufferT<65536> m_colSecondBody;
    SQLINTEGER m_nLine = 0;
    SQLLEN m_nLineInd = SQL_NULL_DATA;
    bool m_bEncrypted = false;
    // Stays true until the Load with a body flag changes it.
    bool m_bLoadBody = true;
    bool m_bSecondSource = false;
    // Blanks owed by the last row, put in front of the next piece of the same object.
    std::string m_strPad;
    bool m_bBodyPending = false;
    // Held schema and name both empty mean that no object is being collected.
    std::string m_strPrevSchema;
    std::string m_strPrevName;
    std::string m_strBody;
    std::string m_strPrevType;
    // Status of the object being collected (carried with it, not taken from the next row).
    std::string m_strPrevStatus;
    std::string m_strUserGroups;
    bool m_bPrevEncrypted = false;
};

// A list of the given kind on the session, with one reference for the caller; null for a kind
// without an object list with bodies.
CODBCObjectList* CreateObjectWithBodyList(CODBCDatabaseSession* session, int kind);
