// Writers of SAP HANA (hdbsql with IMPORT control files) and Neoview (its command line utility
// and Transporter control files). Passwords reach hdbsql and the Neoview utility from
// MIGRAVA_SAPHANA_PWD and MIGRAVA_NEOVIEW_PWD when the script runs; no file holds one.
#pragma once

#include <string>
#include <vector>

#include "ImportScripts.h"

// hdbsql with its connection options.
std::string HanaCommand(const WriterSettings& settings);
ToolText HanaDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                 bool printTool);
// One IMPORT (".ldi") and control file (".ctl") per data file, the delimiter-conflict file included.
ToolText HanaLoad(const WriterSettings& settings, std::vector<GeneratedFile>& files);
std::string HanaControlFileText(const WriterSettings& settings, const std::string& dataFile, bool conflict);

ToolText NeoviewDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                    bool printTool);
// One Transporter run per data file; on UNIX each gets its control file.
ToolText NeoviewLoad(const WriterSettings& settings, std::vector<GeneratedFile>& files);
// The control file of a data file: "t.txt" gives "t.ctl", any other name gets ".ctl" added.
std::string NeoviewControlFileName(const std::string& dataFile);
std::string NeoviewControlFileText(const WriterSettings& settings, const std::string& dataFile,
                                   const std::string& recordDelimiter);
