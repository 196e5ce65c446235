// Stored procedures as complete DDL texts.
#include "CODBCStoredProcedureList.h"

#include "CODBCColumnLists.h"
#include "CODBCStoredProcedureHeader.h"
#include "CODBCStoredProcedureParamsList.h"
#include "CodeObjectTexts.h"

using namespace CodeText;

// The constructor hands the session to the shared code-object list and switches on
// m_bSecondSource, before a cursor is opened.
CODBCStoredProcedureList::CODBCStoredProcedureList(CODBCDatabaseSession* session)
    : CODBCCodeObjectListT(session)
{
    m_bSecondSource = true;
}

// Decides by product what the fetch will need. For Access, a procedure read from the library, or
// names already read whole, leave nothing to bind, so 0 is returned at once. Other sources bind
// the text alone or fall through to the base class.
int CODBCStoredProcedureList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::BindColumns");
    return GuardedBind(
        [this]
        {
            const DbmsDescriptor d = Product();
            if (d.DbmsType == MVDB_DB_ACCESS)
            {
                // A named procedure's row and the names read whole come from the library.
                if (AccessQueryRow() || m_bAccessCatalog)
                    return 0;
                // The name stands in column 1 of the query set, but in column 3 of an
                // SQLProcedures result, where catalog and schema come first. OpenCursor has set
                // the flag by the time this runs.
                return BindAccessNames(m_bAccessQuerySet ? 1 : 3);
            }
            if (BindTextAlone())
                return 0;
            // Only an Oracle listing that loads bodies binds this extra column, and it does so
            // ahead of the base class's own binding.
            if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody)
                BindBeforeBody(m_colExtra2, 128);
            return Base::BindColumns();
        });
}

// Tests a lower-case copy of the line, so the stored text keeps its case and its leading blanks.
// On SQL Server, and on Sybase with SubType 1, a line that opens with the statement gets a batch
// separator first: "  CREATE PROCEDURE p" becomes "\nGO\n  CREATE PROCEDURE p". A line with other
// text ahead of the statement stays as it is.
void CODBCStoredProcedureList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::AddNextBodyLine");
    const DbmsDescriptor d = Product();
    std::string lower = LowerAscii(m_colBody.text);
    // The blanks are cut from the copy only, so that the comparison of the first 16 characters
    // below meets the statement at position 0.
    if (lower.find("create procedure") != std::string::npos ||
        lower.find("create\tprocedure") != std::string::npos)
        lower.erase(0, lower.find_first_not_of("\n\r\t "));
    if ((d.DbmsType == MVDB_DB_MSSQL || (d.DbmsType == MVDB_DB_SYBASE && d.SubType == 1)) &&
        (lower.compare(0, 16, "create procedure") == 0 || lower.compare(0, 16, "create\tprocedure") == 0))
        m_colBody.text = "\nGO\n" + m_colBody.text;
    // A wrapped Oracle source is only flagged here. Its text still goes on to the base class like
    // any other line.
    if (d.DbmsType == MVDB_DB_ORA && IsWrapped(m_colBody.text, "PROCEDURE"))
        m_bEncrypted = true;
    Base::AddNextBodyLine();
}

int CODBCStoredProcedureList::CreateCDaoLibrary()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::CreateCDaoLibrary");
    return CreateDaoLibrary(m_pDaoLibrary, m_strDaoError);
}

// Sources other than Access use the base cursor. Access has four ways, tried in this order: names
// from the query set, one named procedure from the library, names read whole for the MDB Tools
// driver, and SQLProcedures. The flags set here steer BindColumns and Fetch afterwards.
int CODBCStoredProcedureList::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::OpenCursor");
    ResetAccessRead();
    if (!IsAccess())
        return Base::OpenCursor();
    const bool mdbTools = IsMdbToolsDriver(GetSession());
    // The query set lists the names; the MDB Tools driver has no SQLProcedures, so every listing
    // without bodies goes through the query set there.
    if (!m_bLoadBody && (m_strObject == "%" || mdbTools))
    {
        m_bAccessQuerySet = true;
        return Base::OpenCursor();
    }
    // A named procedure with its body is read from the library in Fetch.
    if (AccessQueryRow())
        return 0;
    if (mdbTools)
    {
        // The MDB Tools driver has no SQLProcedures: the query set's names are read whole, then
        // each text from the library, which reads the same file.
        m_bAccessQuerySet = true;
        const int opened = Base::OpenCursor();
        if (opened != 0)
            return opened;
        // The result is held so that the flag can be dropped before returning, whether or not the
        // read succeeded.
        const int read = ReadAccessNamesWhole(1);
        m_bAccessQuerySet = false;
        return read;
    }
    m_pItems->Clear();
    // SQLProcedures takes the name as a search pattern. Unescaped, the underscore in A_B would
    // match any character and let AXB in as well.
    const std::string pattern = MVDBEscapeCatalogPattern(GetSession(), m_strObject);
    if (Api()->SQLProcedures(m_hStatement, nullptr, 0, nullptr, 0,
                             reinterpret_cast<SQLCHAR*>(const_cast<char*>(pattern.c_str())), SQL_NTS) < 0)
    {
        OnSQLError("Open cursor failed.");
        return -1;
    }
    return 0;
}

// Must test the same states as BindColumns, which bound nothing for the two library reads. Rows
// being replayed go to the base class even when the names came from the catalog.
SQLRETURN CODBCStoredProcedureList::Fetch()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::Fetch");
    if (AccessQueryRow())
        return FetchAccessQuery();
    if (m_bAccessCatalog && !Replaying())
        return FetchAccessListed();
    return CODBCCodeObjectListT::Fetch();
}

// Works on the current row, so m_strRowSchema and m_strRowName must be filled before the call.
// SetFirstBodyLine treats a negative result as a failure.
int CODBCStoredProcedureList::BuildHeader(std::string& text)
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::BuildHeader");
    return BuildDb2ForIRoutineHeader<CODBCStoredProcedureHeader>(IsDb2ForI(), GetSession(), GetListKey(),
                                                                 m_strRowSchema, m_strRowName, true, text);
}

// The parameters handed out belong to the row last fetched, because the row's schema and name are
// the key.
int CODBCStoredProcedureList::get_StoredProcedureParams(IMVDBListT<IMVDBUnknown>** list)
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::get_StoredProcedureParams");
    return HandOutRowList<CODBCStoredProcedureParamsList>(GetSession(), GetListKey(), m_strRowSchema,
                                                          m_strRowName, list);
}

// Puts the opening of the DDL before the first source line for products whose rows lack it.
// m_colBody.text is the channel to the base class, so each branch swaps its own text in. Without a
// row name there is nothing to build a head from, and the line passes unchanged.
void CODBCStoredProcedureList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::SetFirstBodyLine");
    const DbmsDescriptor d = Product();
    if (m_strRowName.empty())
    {
        Base::SetFirstBodyLine();
        return;
    }
    // Copied first, because the branches below overwrite m_colBody.text.
    const std::string row = m_colBody.text;
    if (d.DbmsType == MVDB_DB_ORA)
    {
        // The stored Oracle source begins at the object type, so a row "PROCEDURE p IS" needs
        // "CREATE " ahead of it. The row itself then goes through AddNextBodyLine, which also
        // checks it for wrapping.
        m_colBody.text = "CREATE ";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    if (IsDb2ForIProduct(d))
    {
        std::string header;
        // A failed header read is logged and the DDL is still built, with whatever text the header
        // holds.
        const int headerResult = BuildHeader(header);
        if (headerResult < 0)
            LogPrintF("\nWARNING: The characteristics of procedure %s.%s could not be read (%d).\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), headerResult);
        std::string params;
        try
        {
            IMVDBPtr<CODBCStoredProcedureParamsList> list(new CODBCStoredProcedureParamsList(GetSession()));
            list->SetRecordSection(GetListKey());
            const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str());
            if (loaded < 0 || loaded == 300)
                LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read (%d).\n",
                          m_strRowSchema.c_str(), m_strRowName.c_str(), loaded);
            else
            {
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    // CreateItem of the parameter list makes no item on DB2 for i, so the item
                    // stays empty and the values are taken from the list itself after each step.
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0 || next == 100)
                        break;
                    // Each parameter ends in a comma and the last one is trimmed after the loop:
                    // "\nIN A INTEGER,\nOUT B INTEGER," loses only its final comma.
                    params += "\n" + list->GetParamMode() + " " +
                              NormalizeOnSession(GetSession(), list->GetParamName(), 39) + " " +
                              SizedType(list->GetParamType(), list->GetParamLength(),
                                        list->GetParamPrecision(), list->GetParamScale()) +
                              ",";
                }
            }
        }
        catch (const std::exception& error)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        params = TrimTrailing(params, ",");
        // Trimmed only now, after the header and the parameters have been read under the name as
        // it was fetched.
        m_strRowName = MVDBTrimRight(m_strRowName);
        // Head and source line go to the base class as one text. A procedure without parameters
        // still gets its pair of parentheses.
        m_colBody.text = "CREATE PROCEDURE " + QualifiedName(m_strRowSchema, m_strRowName, 6) + "\n(" +
                         params + "\n)\n" + header + "\n" + row;
        Base::SetFirstBodyLine();
        return;
    }
    if (d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
    {
        std::string inputs;
        std::string outputs;
        try
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
            // Here the parameters come as items with their own interface, unlike on DB2 for i. An
            // item that lacks the interface is passed over.
            const int result = get_StoredProcedureParams(list.GetAddressOf());
            if (result >= 0 && result != 300 && list)
            {
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0 || next == 100)
                        break;
                    IMVDBPtr<IMVDBStoredProcedureParamInfo> param;
                    if (!item || item->QueryInterface(IMVDBStoredProcedureParamInfo::GetIDI(),
                                                      param.GetVoidAddressOf()) != 0)
                        continue;
                    int32_t type = 0;
                    int32_t length = 0;
                    int32_t precision = 0;
                    int32_t scale = 0;
                    param->get_ParamType(&type);
                    param->get_Length(&length);
                    param->get_Precision(&precision);
                    param->get_Scale(&scale);
                    const std::string name =
                        ReadInfoText(param.Get(), &IMVDBStoredProcedureParamInfo::get_ParamName);
                    std::string typeName =
                        ReadInfoText(param.Get(), &IMVDBStoredProcedureParamInfo::get_TypeName);
                    // Completes the bare type names of the parameter list: VARCHAR with length 20
                    // gives "VARCHAR (20)", DECIMAL with precision 10 and scale 2 gives "DECIMAL
                    // (10,2)". INTEGER and other names stay as they are.
                    const std::string upper = UpperAscii(typeName);
                    if (upper == "DOUBLE")
                        typeName = "DOUBLE PRECISION";
                    else if (upper == "CHAR" || upper == "VARCHAR")
                        typeName += " (" + std::to_string(length) + ")";
                    else if (upper == "DECIMAL" || upper == "NUMERIC")
                        typeName += " (" + std::to_string(precision) + "," + std::to_string(scale) + ")";
                    // Type 0 is an input and any other value an output. Both texts grow in row
                    // order, so the query's order becomes the order of the signature.
                    std::string& target = type == 0 ? inputs : outputs;
                    target += (target.empty() ? "" : ", ") + NormalizeOnSession(GetSession(), name, 39) +
                              " " + typeName;
                }
            }
        }
        catch (const std::exception& error)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        if (!inputs.empty())
            inputs = "(" + inputs + ")";
        std::string head =
            "CREATE PROCEDURE " + QualifiedName(m_strRowSchema, m_strRowName, 6) + "\n" + inputs + " ";
        if (!outputs.empty())
            head += "\nRETURNS " + outputs + " ";
        head += "\nAS\n";
        // The head is sent as the first line and the source row follows as the next one, as for
        // Oracle.
        m_colBody.text = head;
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    Base::SetFirstBodyLine();
}
