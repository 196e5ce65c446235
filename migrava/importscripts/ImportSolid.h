// Writers of Solid (solsql, solload with one control file per data file) and ANTs (antscmd,
// impexp). Passwords reach the tools from MIGRAVA_SOLID_PWD and MIGRAVA_ANTS_PWD when the script
// runs; no file holds one.
#pragma once

#include <string>
#include <vector>

#include "ImportScripts.h"

ToolText SolidDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                  bool printTool);
ToolText SolidLoad(const WriterSettings& settings, std::vector<GeneratedFile>& files);
// "t.txt" gives "t.ctr", any other name gets ".ctr" added.
std::string SolidControlFileName(const std::string& dataFile);
std::string SolidControlFileText(const WriterSettings& settings, const std::string& dataFile);

ToolText AntsDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                 bool printTool, int objectKind);
// impexp names the table, not a file: a table with several data files gets its command once and,
// for the other files, a commented command and an echo line.
ToolText AntsLoad(const WriterSettings& settings);
