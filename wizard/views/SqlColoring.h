// SQL syntax colouring of the viewers' RTF: the parser's colouring mode gives one line per
// coloured span, which becomes "\cf" commands in the RTF of the shown text.
#pragma once

#include <string>
#include <vector>

#include "DbmsDescriptor.h"

class IMVDBDatabaseInfo;
class IMVDBSQLParser;

struct ColourSpan
{
    int Colour = 0;
    int Start = 0; // offsets of the first and the last character
    int End = 0;
};

// The colour table every coloured RTF gets.
extern const char* const kSqlColourTable;

// The spans of the parser's colouring text: one "colour start end" a line; a last line without
// its line end is ignored.
std::vector<ColourSpan> ReadColourSpans(const std::string& serial);

// The spans moved from offsets in text to offsets among the RTF's text characters: an escaped "\",
// "{" or "}" counts two, a byte above 127 four ("\'xx"), a line end or tab none. Spans outside
// the text, reversed ones, empty ones on a line end or tab and ones overlapping an earlier span are
// dropped; the rest are in text order.
std::vector<ColourSpan> ToRtfOffsets(const std::string& text, const std::vector<ColourSpan>& spans);

// Earlier "\cf" commands taken out of the RTF (escaped text left alone).
std::string RemoveColouring(const std::string& rtf);

// Writes the colour table into rtfIn and places "\cf" commands for the spans (in RTF offsets);
// 0, or -1 when the RTF has neither a colour table nor "\deflang" (out is then the input without
// its earlier colouring).
int ColourRtf(const std::string& rtfIn, const std::vector<ColourSpan>& spans, std::string& out);

// One viewer's colouring: a parser in colouring mode for a database description.
class CSqlColoring
{
public:
    CSqlColoring() = default;
    ~CSqlColoring();
    CSqlColoring(const CSqlColoring&) = delete;
    CSqlColoring& operator=(const CSqlColoring&) = delete;

    // 0, or the failure code (the error text then says "Coloring: can't create a parser").
    int CreateParser(IMVDBDatabaseInfo* info);
    // The parser's result, or -1 without a parser; carriage returns are dropped.
    int SetText(const std::string& text);
    int Parse();
    // 0, or -1 when the RTF cannot take colours.
    int Color(const std::string& rtfIn, std::string& rtfOut);

    // Project-only: the folder the parser library is loaded from (empty: this program's).
    void SetParserFolder(const std::string& folder) { m_folder = folder; }
    int ErrorCode() const { return m_errorCode; }
    const std::string& ErrorText() const { return m_errorText; }
    const std::string& Text() const { return m_text; }

private:
    void Release();

    IMVDBDatabaseInfo* m_info = nullptr;
    IMVDBSQLParser* m_parser = nullptr;
    DB_VERSION_INFO m_version;
    std::string m_text;
    std::string m_folder;
    int m_errorCode = 0;
    std::string m_errorText = "OK!";
};
