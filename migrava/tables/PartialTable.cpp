// A table whose data was cut (the run was stopped while it wrote it) leaves nothing that would
// load part of it, and no older script of a table loads data written by a later run.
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

void Migrava::SetAsidePartialTable()
{
    RemoveTableLoadFiles();
    const int parts = m_dataFilePartCount;
    std::vector<std::string> files;
    for (int part = 0; part <= parts; ++part)
    {
        m_dataFilePartCount = part;
        files.push_back(GetOutputDataFileFullName(0));
    }
    m_dataFilePartCount = parts;
    if (m_hasLastDataFilePart)
        files.push_back(GetOutputDataFileFullName(-1));
    for (const std::string& file : files)
    {
        if (std::rename(file.c_str(), (file + ".partial").c_str()) == 0)
            LogTrace(("\nData file set aside: " + file + ".partial").c_str());
    }
}
