// Loading of the data exporter library and the result-set reader of the run.
#include <cstdio>
#include <memory>

#include "CODBCManager.h"
#include "IMVDataExporter.h"
#include "MVDBModule.h"
#include "MVDBResources.h"
#include "MVELog.h"
#include "Migrava.h"

namespace
{

// Creates the two objects a data run works with, the exporter from its library and the result-set
// reader, and keeps them in the Migrava object. The exporter is created once and then wired to the
// run's reader, session, trace and log. A failed load leaves no exporter behind, stores the
// message in m_message and traces it.
const char kExporterLibrary[] = "MVDataProcessor.dll";

} // namespace

int Migrava::CreateDataExporter()
{
    MV_PROFILE_SCOPE("Migrava::CreateDataExporter");
    if (m_exporter)
        return 0;
    m_exporter.Clear();
    IMVDBPtr<IMVDBErrorInfo> error;
    const int result = CreateLibraryInstance(kExporterLibrary, "IDIMVDataExporter",
                                             m_exporter.GetVoidAddressOf(), error.GetAddressOf());
    if (result < 0 || !m_exporter)
    {
        m_exporter.Clear();
        // -10 without an error object means the library was not loaded; all other failures share
        // the second text.
        const char* format = (result == -10 && !error)
                                 ? "SQL data exporter library %s couldn't be loaded."
                                 : "SQL data exporter library %s unexpected loading error.";
        char message[256];
        std::snprintf(message, sizeof message, format, kExporterLibrary);
        m_message = message;
        LogTrace(message);
        return -1;
    }
    IMVDBPtr<IMVDataExporter> exporter;
    if (m_exporter->QueryInterface(IMVDataExporter::GetIDI(), exporter.GetVoidAddressOf()) < 0 || !exporter)
    {
        // Cleared so that the check at the top does not take this object for a usable exporter on
        // the next call.
        m_exporter.Clear();
        char message[256];
        std::snprintf(message, sizeof message, "SQL data exporter library %s unexpected loading error.",
                      kExporterLibrary);
        m_message = message;
        LogTrace(message);
        return -1;
    }
    // The exporter gets the raw pointer of the reader existing now, null if there is none;
    // CreateResultSetReader does not pass on a later one.
    exporter->set_ODBCManager(m_odbcManager.get());
    exporter->set_Migrava(this);
    exporter->set_DatabaseSession(m_session.Get());
    exporter->set_Trace(m_trace);
    exporter->set_Log(m_log.Get());
    return 0;
}

int Migrava::CreateResultSetReader()
{
    MV_PROFILE_SCOPE("Migrava::CreateResultSetReader");
    // Assigning destroys the previous reader, so references to its column descriptors end here.
    m_odbcManager = std::make_unique<CODBCManager>(m_session.Get(), get_TargetDbms(), GetCharCodepage(),
                                                   !WithoutDatabaseP());
    return 0;
}
