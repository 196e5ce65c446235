// A small RTF layer for the SQL viewers: plain text written as RichEdit-like RTF, and RTF read back
// as runs of text with their colour.
#pragma once

#include <string>
#include <vector>

struct RtfColour
{
    int Red = 0, Green = 0, Blue = 0;
};

struct RtfRun
{
    std::string Text; // UTF-8
    int Colour = 0;   // index into the colour table
};

struct RtfDocument
{
    std::vector<RtfColour> Colours;
    std::vector<RtfRun> Runs;
};

// The text as RTF: a font table, "\deflang", "\par" for a line end, "\tab" for a tab, "\\", "\{",
// "\}" escaped and "\'xx" for every byte above 127; carriage returns are dropped.
std::string PlainTextToRtf(const std::string& text);

// The colour table and the document's text runs; runs of equal colour are joined. Header groups
// (font and colour tables and other destinations) give no text.
RtfDocument ReadRtf(const std::string& rtf);
