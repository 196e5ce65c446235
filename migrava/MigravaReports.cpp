// The run's report files: where each one is written.
#include <strings.h>

#include "Migrava.h"
#include "MVDBModule.h"

namespace
{

// a and b joined by one "/".
std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a.back() == '/' ? a + b : a + "/" + b;
}

} // namespace

std::string Migrava::GetReportFilePath(const std::string& type)
{
    MV_PROFILE_SCOPE("Migrava::GetReportFilePath");
    // A setting written on Windows (".\reports") names the same folder here.
    std::string folder = m_reportFolder;
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    if (folder.compare(0, 2, "./") == 0)
        folder.erase(0, 2);
    const std::string base =
        !folder.empty() && folder.front() == '/' ? folder : JoinPath(m_outputFolder, folder);
    std::string file;
    if (strcasecmp(type.c_str(), "main") == 0)
        file = "migrava_report.html";
    else if (strcasecmp(type.c_str(), "detailed") == 0)
        file = "migrava_detailed_report.html";
    else if (strcasecmp(type.c_str(), "NormalizeName") == 0)
        file = "NormalizeNameReport.xml";
    else
        file = type + ".html";
    return JoinPath(base, file);
}
