// Text, date, number-base, parameter and COBOL layout jobs of the rules, free of the extension
// object so that tests and fuzzers reach them directly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

// One PCRE2 pattern (UTF mode) searched from any offset.
class CompiledPattern
{
public:
    CompiledPattern(const std::string& pattern, uint32_t options);
    ~CompiledPattern();
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    bool IsCompiled() const { return m_code != nullptr; }
    const std::string& Error() const { return m_error; }
    int ErrorOffset() const { return m_errorOffset; }
    // The first match at or after from: its start and end offsets.
    bool Find(const std::string& subject, size_t from, size_t& start, size_t& end, uint32_t options);

private:
    pcre2_real_code_8* m_code = nullptr;
    pcre2_real_match_data_8* m_data = nullptr;
    std::string m_error;
    int m_errorOffset = 0;
};

// Reference-cursor numbering across IF/ELSE/END branches; the current index after the keyword.
int RefCursorStep(const std::string& keyword);

// Overlapping occurrences; 0 for an empty part.
double CountSubstrings(const std::string& text, const std::string& part);
std::string SubstringAfterLast(const std::string& text, const std::string& part);
// Mode 0 every, 1 the first, 2 the last occurrence; other modes keep the text.
std::string ReplaceText(const std::string& text, const std::string& search, const std::string& replacement,
                        double mode);
// 1 when the pattern matches the whole text; 0 otherwise or when it does not compile (traced).
int WholeMatch(const std::string& text, const std::string& pattern);
std::string CommonRun(const std::string& first, const std::string& second, const std::string& startText);
std::string CamelCaseName(const std::string& name, int capitalise);
// The 0x05-separated fields after the offset (hexadecimal text), joined by "__MV_DELIM_DOT__".
std::string FormPropertyValues(const std::string& data, const std::string& offsetText);

std::string CurrentDateTime();
// Empty for a short text or a moment before 1970 (traced).
std::string FormatDateTime(const std::string& text, const std::string& format);
double DaysBetween(const std::string& first, const std::string& second);

double NumberFromBase(const std::string& number, const std::string& baseText);
// Digits 0-9, A-Z and a leading "-"; empty for a base outside 2-36.
std::string NumberToBase(const std::string& number, const std::string& baseText);
std::string HexEscapesToChar(const std::string& text);
// Unsigned decimal texts of any length: -1, 0 or 1.
int CompareUnsigned(const std::string& first, const std::string& second);
double Utf16Length(const std::string& text);

std::string DocumentationComments(const std::string& text);
std::string PascalWithoutDirectives(const std::string& text);
std::string ConvertedVbPart(const std::string& source, const std::string& converted);
// A ".dat/" file of the rule folders; empty for an absolute name or one that climbs out (traced).
std::string ReadDataFile(const std::string& name);
// 1 when a file below the output folder was deleted; 0 otherwise (outside: traced).
double RemoveOutputFile(const std::string& outputFolder, const std::string& name);
std::string PrepareProcedureIdentifier(int sourceDbms, int targetDbms, int kind,
                                       const std::string& identifier);

// The literal quote state just before position: ' ', '\'' or '"'; 0 beyond the text.
char QuoteStateAt(const std::string& text, size_t position, bool keepAcrossLines);

// Old name -> new name, per converted file.
using ParameterNames = std::map<std::string, std::string>;
using ParameterRegistry = std::map<std::string, ParameterNames>;

// Placeholders: mode "1" numbers #name# parameters as ?n?; other modes turn them back. params
// receives the "<Params>" document text.
std::string ReplaceXmlParameterText(const std::string& text, const std::string& mode, const std::string& file,
                                    ParameterRegistry& forward, ParameterRegistry& reverse,
                                    std::string& params);
// Host variables of embedded SQL renamed outside literals.
std::string ReplaceCobolParameterText(const std::string& text, const std::string& file, bool derivedNames,
                                      bool cppSource, ParameterRegistry& forward, std::string& params);

// COBOL fixed-format layout of a statement from the indent (at least 11), cut at column 72 when wrap.
std::string FormatCobolSql(const std::string& text, double indent, bool wrap);
// Fixed-format COBOL source to free text: sequence areas dropped, continued literals joined.
std::string CobolAnsiToFree(const std::string& text);
std::string CorrectCobolName(const std::string& name, const std::string& separator, double count);
