// The converter library and its last error as text (the exporter is created by the driver).
#pragma once

#include <string>

#include "MVDBErrorInfo.h"

class IMVDBSQLConverter2;

// Loads "MVDBSQLConverter.dll" with "IDIMVDBSQLConverter": the loader's result (-10 not loaded,
// -11 export missing, else the factory's).
int LoadConverterLibrary(void** converter, IMVDBErrorInfo** errorInfo);
// Everything after the second blank; out unchanged when the text has fewer than two blanks.
void SkipTwoWords(const std::string& text, std::string& out);
// The converter's last error (its get_LastError) as the text the conversion prints; "OK!" without
// one. A parser error (code 1) reads "<line> <token> <rest>" and ends with the support address.
std::string& GetConverterLastErrorText(std::string& out, IMVDBErrorInfo* lastError,
                                       const std::string& supportAddress);
// The same for the converter's last error, ending with the installed log's support address.
std::string& GetConverterLastErrorText(std::string& out, IMVDBSQLConverter2* converter);
// Copies the error's detail list into the caller's list (not into itself).
void GetConverterErrorMap(IMVDBErrorInfo* lastError, MVDBErrorDetailList& details);
