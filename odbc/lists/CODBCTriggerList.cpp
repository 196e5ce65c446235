// Triggers as complete DDL texts.
#include "CODBCTriggerList.h"

#include "CODBCTriggerParamsList.h"
#include "CODBCTriggerUpdateColumnsList.h"
#include "CodeObjectTexts.h"
#include "DbmsCatalog.h"

using namespace CodeText;

CODBCTriggerList::CODBCTriggerList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session)
{
    const DbmsDescriptor d = Product();
    // The cast makes a negative major version very large, -1 becoming 4294967295, so an unknown
    // version is not taken for one before 7. Only these old servers get a length column, which
    // PostFetch needs for its padding.
    if (d.DbmsType == MVDB_DB_MSSQL && static_cast<uint32_t>(d.MajorVersion) < 7u)
        m_nDataLengthCol = 5;
    // Only a trace: the list is still built and can be loaded.
    if (IsOldAs400(d))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerList::CODBCTriggerList",
                  __LINE__);
}

void CODBCTriggerList::TraceOldAs400(const char* text)
{
    if (IsOldAs400(Product()))
        LogTrace(text);
}

int CODBCTriggerList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::BindColumns");
    return GuardedBind(
        [this]
        {
            // The description and WHEN clause are bound only when bodies are loaded, as they serve
            // to build the head of the trigger text in SetFirstBodyLine.
            if (Product().DbmsType == MVDB_DB_ORA && m_bLoadBody)
            {
                BindBeforeBody(m_colDescription, 2048);
                BindBeforeBody(m_colWhenClause, 2048);
            }
            // The length column is bound only where the constructor chose one; elsewhere
            // m_nDataLength keeps the 0 set by PreFetch.
            if (m_nDataLengthCol != MVDB_COLUMN_UNBOUND &&
                Api()->SQLBindCol(m_hStatement, m_nDataLengthCol, SQL_C_LONG, &m_nDataLength,
                                  sizeof(m_nDataLength), &m_nDataLengthInd) < 0)
            {
                OnSQLError("Bind column failed.");
                return -1;
            }
            return Base::BindColumns();
        });
}

int CODBCTriggerList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::PreFetch");
    const int result = Base::PreFetch();
    if (result >= 0)
    {
        // Clears what the previous row left, so an unbound or unfilled column cannot lend its
        // value to the next trigger.
        m_colDescription.EmptyValue();
        m_colWhenClause.EmptyValue();
        m_nDataLength = 0;
        m_nDataLengthInd = SQL_NULL_DATA;
    }
    return result;
}

// The order of the fields is the record format: the base part, description, WHEN clause, length,
// indicator. The input overload reads them in the same order, so a new field has to be added to
// both at the same place.
int CODBCTriggerList::Serialize(ICacheOutputStream* out)
{
    Base::Serialize(out);
    if (out == nullptr)
        return 0;
    *out << m_colDescription << m_colWhenClause;
    WriteInt32(*out, m_nDataLength);
    WriteInt32(*out, static_cast<int32_t>(m_nDataLengthInd));
    return 0;
}

int CODBCTriggerList::Serialize(ICacheInputStream* in)
{
    Base::Serialize(in);
    // Without a recorded section the values that came from the statement stay as they are.
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    *in >> m_colDescription >> m_colWhenClause;
    m_nDataLength = ReadInt32(*in);
    ReadIndicator(*in, m_nDataLengthInd);
    return 0;
}

int CODBCTriggerList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::PostFetch");
    const DbmsDescriptor d = Product();
    // Both texts are made ready before Base::PostFetch, because SetFirstBodyLine builds the Oracle
    // head from them.
    m_colDescription.text = m_colDescription.ValueText();
    m_colWhenClause.text = m_colWhenClause.ValueText();
    // Oracle: "CALL " is decided once per trigger, on its whole action text.
    if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody &&
        HandsOver(m_bNoData, m_szSchema, sizeof(m_szSchema), m_szName, sizeof(m_szName), m_strPrevSchema,
                  m_strPrevName))
    {
        // m_strBody still holds the finished trigger here, and m_nRowHeadLength tells where its
        // action starts. The minimum keeps substr and insert within the text, as both throw for a
        // position past the end.
        const size_t head = std::min(m_nRowHeadLength, m_strBody.size());
        const std::string action = UpperAscii(m_strBody.substr(head));
        // An action without a block is a bare procedure call: after the head, "MYPROC(1)" becomes
        // "CALL MYPROC(1)". The search starts behind the head, so words in the description or WHEN
        // clause do not count.
        if (action.find("BEGIN") == std::string::npos && action.find("END") == std::string::npos)
            m_strBody.insert(head, "CALL ");
    }
    // Taken before the base processes the row, so the padding below is measured on the length the
    // fetch reported.
    const SQLLEN rowLength = m_colBody.indicator;
    const int result = Base::PostFetch();
    if (d.DbmsType == MVDB_DB_MSSQL && static_cast<uint32_t>(d.MajorVersion) < 7u)
    {
        // Makes up the blanks missing between the fetched and the declared length: 250 of 255
        // characters give five. They are set after Base::PostFetch, so this row is already handled
        // and the pad is ready for the one that follows.
        m_strPad.clear();
        for (SQLLEN i = rowLength; i < static_cast<SQLLEN>(m_nDataLength); ++i)
            m_strPad += ' ';
    }
    return result;
}

void CODBCTriggerList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::AddNextBodyLine");
    // When the body already has a "create trigger" and the new row starts with another, a "go"
    // line is set as the pad to separate the two statements. The comparison is case-sensitive and
    // covers exactly the 14 characters of that phrase.
    if (Product().DbmsType == MVDB_DB_SYBASE && m_strBody.find("create trigger") != std::string::npos &&
        m_colBody.text.compare(0, 14, "create trigger") == 0)
        m_strPad = "\ngo\n";
    Base::AddNextBodyLine();
}

// Loads the parameters of the trigger in the current row. A failure or 300 is returned with the
// caller's pointer still null, and an integer thrown on the way is passed on as the result code.
int CODBCTriggerList::get_TriggerParams(IMVDBListT<IMVDBUnknown>** list)
{
    MV_PROFILE_SCOPE("CODBCTriggerList::get_TriggerParams");
    if (list == nullptr)
        return -4;
    *list = nullptr;
    try
    {
        // PostgreSQL names a trigger once per table: the row's table picks it.
        IMVDBPtr<CODBCTriggerParamsList> rows(new CODBCTriggerParamsList(GetSession()));
        // Ties the nested list to this list's key; it has to be set before Load. The other nested
        // lists in this file do the same.
        rows->SetRecordSection(GetListKey());
        const int result = rows->Load(m_strRowSchema.c_str(), m_strRowName.c_str(),
                                      KeyedBeyondName() ? m_colExtra1.text.c_str() : "");
        if (result < 0 || result == 300)
            return result;
        return rows->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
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

// Appends the columns of an UPDATE OF clause as "A, B". Products other than DB2 for i return 0 and
// leave the text untouched; a complete read ends with 100, the end code of the list, not with 0.
int CODBCTriggerList::GetUpdateColumns(std::string& text)
{
    MV_PROFILE_SCOPE("CODBCTriggerList::GetUpdateColumns");
    const DbmsDescriptor d = Product();
    if (!IsDb2ForIProduct(d))
        return 0;
    if (IsOldAs400(d))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerList::GetUpdateColumns",
                  __LINE__);
    int result = 0;
    try
    {
        IMVDBPtr<CODBCTriggerUpdateColumnsList> list(new CODBCTriggerUpdateColumnsList(GetSession()));
        list->SetRecordSection(GetListKey());
        result = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str());
        if (result >= 0 && result != 300)
        {
            for (;;)
            {
                IMVDBPtr<IMVDBUnknown> item;
                result = list->get_Next(item.GetAddressOf());
                if (result < 0 || result == 100)
                    break;
                // The name comes from the list's current row, not from item, so it has to be read
                // before the next get_Next.
                text += NormalizeOnSession(GetSession(), list->GetUpdateColumn(), 17) + ", ";
            }
        }
    }
    catch (int code)
    {
        result = code;
    }
    catch (...)
    {
        result = -1;
    }
    // Each name was added with a separator behind it, so "A, B, " loses the last one. This also
    // runs after a failure, which leaves the names read so far.
    text = TrimTrailing(text, ", ");
    return result;
}

// Puts the CREATE TRIGGER head in front of the first row's text. Oracle and DB2 for i join head
// and row and pass them to the base in one piece; the PostgreSQL family, InterBase and Firebird
// pass the head first and then add the row as a second line.
void CODBCTriggerList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::SetFirstBodyLine");
    const DbmsDescriptor d = Product();
    // Reset for each trigger, since only the Oracle branch sets it and PostFetch would otherwise
    // cut at the previous trigger's length.
    m_nRowHeadLength = 0;
    if (m_strRowName.empty())
    {
        Base::SetFirstBodyLine();
        return;
    }
    const std::string row = m_colBody.text;
    if (d.DbmsType == MVDB_DB_ORA)
    {
        std::string head = "CREATE TRIGGER " + m_colDescription.text;
        // With the description "T1 BEFORE INSERT ON EMP" and the condition "NEW.ID > 0" the head
        // is "CREATE TRIGGER T1 BEFORE INSERT ON EMP", a line break and "WHEN (NEW.ID > 0)". An
        // empty condition adds nothing.
        if (!m_colWhenClause.text.empty())
            head += "\nWHEN (" + m_colWhenClause.text + ")\n";
        // Measured before the row is appended, so that PostFetch can find where the action begins.
        m_nRowHeadLength = head.size();
        m_colBody.text = head + row;
        Base::SetFirstBodyLine();
        return;
    }
    if (IsPostgresFamilyDbms(d.DbmsType) || d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
    {
        const bool postgres = IsPostgresFamilyDbms(d.DbmsType);
        std::string timing;
        std::string table;
        std::string orientation;
        std::string type;
        std::string referencing;
        std::vector<std::string> events;
        try
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
            const int result = get_TriggerParams(list.GetAddressOf());
            if (result >= 0 && result != 300 && list)
            {
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0 || next == 100)
                        break;
                    IMVDBPtr<IMVDBTriggerParamInfo> param;
                    if (!item ||
                        item->QueryInterface(IMVDBTriggerParamInfo::GetIDI(), param.GetVoidAddressOf()) != 0)
                        continue;
                    if (postgres)
                    {
                        timing = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_Timing);
                        // Each parameter row brings one event, so events are gathered while the
                        // other values are simply overwritten and end as those of the last row.
                        events.push_back(ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_Event));
                        table = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_EventTable);
                        orientation = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_Orientation);
                        referencing = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_TriggerType);
                    }
                    else
                    {
                        table = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_TableName);
                        type = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_TriggerType);
                    }
                }
            }
        }
        catch (const std::exception& error)
        {
            // The failure is only logged; the head is then built from whatever had been read, and
            // empty values leave gaps in it.
            LogPrintF("\nWARNING: The parameters of trigger %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The parameters of trigger %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        // Trimmed only now, because the parameters above were loaded with the name as the row gave
        // it.
        m_strRowName = MVDBTrimRight(m_strRowName);
        std::string head;
        if (postgres)
        {
            // The trigger is named alone; its table lives in the trigger's schema.
            std::string joined;
            // INSERT and UPDATE become "INSERT OR UPDATE"; a single event stays as it is.
            for (const std::string& event : events)
                joined += (joined.empty() ? "" : " OR ") + event;
            const std::string qualifiedTable =
                table.empty() ? table : QualifiedName(m_strRowSchema, table, 0);
            // A constraint trigger: its FROM table and checking time follow the table.
            const bool constraint = referencing.rfind("CONSTRAINT", 0) == 0;
            if (constraint)
            {
                // Position 10 is just behind the word CONSTRAINT. "CONSTRAINT FROM a DEFERRABLE"
                // leaves "FROM a DEFERRABLE", and the word alone leaves an empty text, so no
                // clause follows the table.
                const size_t rest = referencing.find_first_not_of(' ', 10);
                referencing = rest == std::string::npos ? std::string() : referencing.substr(rest);
            }
            head = std::string(constraint ? "CREATE CONSTRAINT TRIGGER " : "CREATE TRIGGER ") +
                   Normalize(m_strRowName, 8) + " " + timing + " " + joined + " ON " + qualifiedTable +
                   (referencing.empty() ? "" : " " + referencing) + " FOR EACH " + orientation + " ";
        }
        else
        {
            LogTrace("\n//---- The trigger name. SetFirstBodyLine() Begin ----//\n ");
            LogTrace(table.c_str());
            LogTrace("\n//---- The trigger name. SetFirstBodyLine() End ----//\n ");
            head = "CREATE TRIGGER " + QualifiedName(m_strRowSchema, m_strRowName, 8) + " FOR " +
                   Normalize(table, 0) + "\n" + type + " ";
        }
        // The head goes in as the first line by borrowing m_colBody.text. The row's own text has
        // to be put back before AddNextBodyLine, which would otherwise append the head a second
        // time.
        m_colBody.text = head;
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    if (IsDb2ForIProduct(d))
    {
        if (IsOldAs400(d))
            LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerList::SetFirstBodyLine",
                      __LINE__);
        std::string updateColumns;
        GetUpdateColumns(updateColumns);
        std::string clause;
        try
        {
            IMVDBPtr<CODBCTriggerParamsList> list(new CODBCTriggerParamsList(GetSession()));
            list->SetRecordSection(GetListKey());
            TraceOldAs400("[AS400.<5] CODBCTriggerParamsList created\n");
            const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str());
            IMVDBPtr<IMVDBUnknown> item;
            if (loaded >= 0 && loaded != 300)
            {
                // Only the first parameter row is used; an empty list or a failed read leaves the
                // clause empty.
                const int next = list->get_Next(item.GetAddressOf());
                if (next >= 0 && next != 100)
                {
                    auto value = [&](int index) { return list->GetSystemTrigger(index); };
                    // A missing value can arrive as an empty string or as the word NULL; both
                    // leave their part of the clause out.
                    auto present = [](const std::string& text) { return !text.empty() && text != "NULL"; };
                    // columns: 0 event, 1 table, 2 orientation, 3 timing, 4 mode, 5 old row, 6 new row,
                    // 7 old table, 8 new table, 9 condition
                    clause = value(3) + " " + value(0) + " ";
                    // With columns A and B the clause starts "AFTER UPDATE OF A, B ON"; without
                    // columns the OF part is dropped.
                    if (!updateColumns.empty())
                        clause += "OF " + updateColumns + " ";
                    clause += "ON " + QualifiedName(m_strRowSchema, value(1), 0) + " ";
                    clause += "\nREFERENCING ";
                    if (present(value(8)))
                        clause += "NEW_TABLE AS " + value(8) + " ";
                    if (present(value(7)))
                        clause += "OLD_TABLE AS " + value(7) + " ";
                    if (present(value(6)))
                        clause += "NEW AS " + value(6) + " ";
                    if (present(value(5)))
                        clause += "OLD AS " + value(5) + " ";
                    clause += "\nFOR EACH " + value(2) + " ";
                    if (present(value(4)))
                        clause += "\nMODE " + value(4) + " ";
                    if (present(value(9)))
                        clause += "\nWHEN (" + value(9) + ")";
                    TraceOldAs400("[AS400.<5] try didn't failed\n");
                }
            }
        }
        catch (const std::exception& error)
        {
            // The trigger is still written, with as much of the clause as was built before the
            // failure.
            LogPrintF("\nWARNING: The event clause of trigger %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The event clause of trigger %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        TraceOldAs400("[AS400.<5] try finished");
        // Both nested lists have been loaded by now with the untrimmed name; from here on it only
        // serves the text.
        m_strRowName = MVDBTrimRight(m_strRowName);
        m_colBody.text =
            "CREATE TRIGGER " + QualifiedName(m_strRowSchema, m_strRowName, 8) + "\n" + clause + "\n" + row;
        TraceOldAs400("[AS400.<5] before CODBCTriggerListBase::SetFirstBodyLine\n");
        Base::SetFirstBodyLine();
        TraceOldAs400("[AS400.<5] after CODBCTriggerListBase::SetFirstBodyLine\n");
        return;
    }
    // For the remaining products no head is built: the base gets the first row's text as it was
    // fetched.
    Base::SetFirstBodyLine();
}
