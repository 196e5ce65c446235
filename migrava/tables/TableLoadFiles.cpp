// A stop request as the exporter and the table walk see it, and the removal of a table's older
// load scripts, so that no script of an earlier run loads the data written now.
#include <cstdio>
#include <string>

#include "ImportScripts.h"
#include "MVDBModule.h"
#include "Migrava.h"
#include "StopSignals.h"

namespace
{

void RemoveFile(const std::string& path)
{
    std::remove(path.c_str());
}

} // namespace

bool Migrava::get_StopRequested()
{
    return GetStopSignal() != 0;
}

void Migrava::RemoveTableLoadFiles()
{
    const std::string base = GetOutputFileBaseName();
    if (base.empty())
        return;
    for (const char* script : {".sh", ".bat"})
        RemoveFile(PathManager::JoinPath(m_outputFolder, base + script));
    const int parts = m_dataFilePartCount;
    for (int part = 0; part <= parts; ++part)
    {
        m_dataFilePartCount = part;
        const std::string data = GetOutputDataFileFullName(0);
        RemoveFile(LoadFileName(data));
        RemoveFile(InformixLoadFileName(data));
    }
    m_dataFilePartCount = parts;
}
