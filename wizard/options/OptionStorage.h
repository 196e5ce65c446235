// Reading and writing the wizard's options: the INI file "migrava_wzd.ini" of the project folder
// (the same file the console program reads), the project file "migrava.xml" and the export-query
// file "migrava_wzd_select.sql".
#pragma once

#include <string>

#include "MVDispatch.h"
#include "XMLOptionReader.h"

class IOptionExchange;

// Reads the record's key into value: a record without section or key leaves value unchanged;
// BOOL/UINT texts name a valid-values entry (without case; no match keeps value).
void ReadOptionFromIni(const OptionRecord& record, std::string& value, const std::string& iniPath);
// Writes the record's key; false with errno set when the file cannot be written. A BOOL/UINT
// position outside its table writes the schema default's name.
bool WriteOptionToIni(const OptionRecord& record, const disp::Variant& value, const std::string& iniPath);
// Writes a text file with "\n" line ends whatever mixture the text holds.
bool SaveSelectStatement(const std::string& path, const std::string& text);

// True for the password options (every PWD and PWD2); saveFlagId receives the id of its save flag.
bool IsPasswordOption(int id, int* saveFlagId = nullptr);

struct WzdStoragePaths
{
    std::string IniPath;       // project folder combined with the INI file name
    std::string WorkingFolder; // where migrava.xml goes and DIR is relative to
    std::string ScrambleKey;
};

// Fills the option store from the INI file (the schema's defaults where it holds nothing).
void ReadOptions(const WzdStoragePaths& paths);
// Writes every option read through the exchange; false with "<path>: <reason>" in error when a
// file cannot be written. outputFolder receives the working folder combined with DIR.
bool SaveOptions(const WzdStoragePaths& paths, IOptionExchange& exchange, std::string& outputFolder,
                 std::string& error);
