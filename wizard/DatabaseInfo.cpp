// The source-database loader.
#include "DatabaseInfo.h"

#include "CODBCObjectInfos.h"
#include "MVDBModule.h"

// Connects to a source database, has the builder turn its objects into XML, and reports failures
// as XML too. A load clears the remembered details, creates a new session, passes it to the
// builder and stores the details again only on success. The builder works on the session held
// here, so it must be told to let go before that session is replaced or destroyed, as this
// destructor does.
CDatabaseInfo::~CDatabaseInfo()
{
    m_builder.SetDatabaseSession(nullptr);
    Disconnect();
}

void CDatabaseInfo::SetManager(IMVDBManager* manager)
{
    m_manager = manager;
}

void CDatabaseInfo::Clear()
{
    m_dataSource.clear();
    m_userName.clear();
    m_password.clear();
    // 36 stands until a load has read the real product number from the session.
    m_dbmsType = 36;
    for (auto& list : m_lists)
        list.clear();
}

void CDatabaseInfo::FormatErrorMsg(const std::string& description, std::string& text)
{
    text += "<Errors><ErrorInfo Description=\"" + EscapeBodyXmlText(description) + "\"/></Errors>";
}

void CDatabaseInfo::Disconnect()
{
    // The pointer is kept, so GetSession still returns the ended session until the next load
    // replaces it.
    if (m_session)
        m_session->Disconnect();
}

bool CDatabaseInfo::Load(const std::string& dataSource, const std::string& user, const std::string& password,
                         uint32_t kindMask, std::string& xml, std::string& error, ILog* log,
                         IProfiler* profiler)
{
    (void)log;
    (void)profiler;
    // Only xml is emptied. A failure appends to error, while a successful build overwrites it.
    xml.clear();
    // The arguments must not refer to this object's own strings, such as the one GetDataSource
    // returns, because they would be emptied here before use.
    Clear();
    try
    {
        IMVDBPtr<IMVDBManager2> manager;
        if (!m_manager ||
            m_manager->QueryInterface(IMVDBManager2::GetIDI(), manager.GetVoidAddressOf()) != 0 || !manager)
        {
            FormatErrorMsg("Can't create IMVDBManager", error);
            return false;
        }
        IMVDBPtr<IMVDBDatabaseSession> session;
        if (manager->CreateDatabaseSession(session.GetAddressOf()) != 0 || !session)
        {
            FormatErrorMsg("Can't create a database session", error);
            return false;
        }
        // The builder lets go of the previous session before it is released.
        m_builder.SetDatabaseSession(nullptr);
        Disconnect();
        m_session = session;
        m_session->SetDataSourceName(dataSource.c_str());
        m_session->SetUserName(user.c_str());
        m_session->SetPassword(password.c_str());
        const bool connected = m_session->Connect() == 0;
        // The builder gets the session even when the connection failed, so the rule of detaching
        // it first holds for both outcomes.
        m_builder.SetDatabaseSession(m_session.Get());
        if (!connected)
        {
            error +=
                "<ConnectionError><DatabaseInfo><Tables/><Views/><StoredProcedures/><Triggers/><Functions/>"
                "</DatabaseInfo><Errors>";
            IMVDBPtr<IMVDBErrorInfo> info;
            if (m_session->get_ErrorInfo(info.GetAddressOf()) >= 0 && info)
            {
                int code = -1;
                info->get_Code(&code);
                // The zeroed buffers read as empty text if a call writes nothing into them.
                char description[4096] = {0};
                char native[4096] = {0};
                unsigned length = 0;
                info->get_Description(description, sizeof(description), &length);
                info->get_NativeInfo(native, sizeof(native), &length);
                error += "<ErrorInfo Code=\"" + std::to_string(code) + "\" Description=\"" +
                         EscapeBodyXmlText(description) + "\" NativeInfo=\"" + EscapeBodyXmlText(native) +
                         "\" />";
            }
            error += "</Errors></ConnectionError>";
            return false;
        }
        m_builder.Build(kindMask, false);
        xml = m_builder.get_Xml();
        // True is returned even when the builder has collected errors, so callers should look at
        // error after a success as well.
        error = m_builder.get_Errors();
        // Stored after the build, so a failed load leaves the details blank.
        m_dataSource = dataSource;
        m_userName = user;
        m_password = password;
        DB_VERSION_INFO version;
        // An unreadable version doesn't fail the load; the product number just stays 36.
        if (m_session->get_DbmsVersion(&version) == 0)
            m_dbmsType = version.primary.DbmsType;
        return true;
    }
    catch (const std::string& text)
    {
        FormatErrorMsg(text, error);
    }
    catch (const std::exception& failure)
    {
        LogTraceF("\nSource database: reading %s failed: %s", dataSource.c_str(), failure.what());
        FormatErrorMsg(std::string("Reading the database failed: ") + failure.what(), error);
    }
    catch (...)
    {
        LogTraceF("\nSource database: reading %s failed", dataSource.c_str());
        FormatErrorMsg("Reading the database failed", error);
    }
    return false;
}
