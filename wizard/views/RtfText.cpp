// RTF written for plain text and read back as coloured runs.
#include "RtfText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

// Writes plain text as RTF and parses RTF back into text runs that each carry one colour index.
// Writing is one pass over the bytes. Reading uses a Reader made for a single call: Read walks the
// input with the cursor m_at, text collects in m_bytes, and Flush turns it into a run when "\cf"
// changes the colour or the input ends. Both directions work on bytes, so a two-byte UTF-8
// character is written as two "\'xx" escapes and comes back as the same two bytes.
std::string PlainTextToRtf(const std::string& text)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n"
                      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}')
            rtf += std::string("\\") + c;
        else if (c == '\n')
            rtf += "\\par\n";
        else if (c == '\t')
            rtf += "\\tab ";
        else if (c == '\r')
            continue;
        else if (byte > 127)
        {
            // Four characters and the terminating null: byte 233 becomes "\'e9".
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\'%02x", byte);
            rtf += escape;
        }
        else
            rtf += c;
    }
    rtf += "\n}\n";
    return rtf;
}

namespace
{

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

class Reader
{
public:
    explicit Reader(const std::string& rtf) : m_rtf(rtf) {}

    RtfDocument Read()
    {
        int depth = 0;
        // Depth at which the current header group (a destination) began; 0 when none.
        int skipDepth = 0;
        bool colourTable = false;
        RtfColour colour;
        while (m_at < m_rtf.size())
        {
            const char c = m_rtf[m_at];
            if (c == '{')
            {
                ++depth;
                ++m_at;
                // The outermost group holds the document and is not skipped. While a group is
                // being skipped, inner groups leave skipDepth alone, so skipping ends only at the
                // brace that closes the outer one.
                if (depth > 1 && skipDepth == 0)
                {
                    // A group that starts with a control word is a header group; "\*" marks an
                    // ignorable destination.
                    size_t at = m_at;
                    if (at < m_rtf.size() && m_rtf[at] == '\\')
                    {
                        const std::string word = PeekWord(at + 1);
                        if (word == "colortbl")
                        {
                            colourTable = true;
                            skipDepth = depth;
                        }
                        else if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "*" ||
                                 word == "pict")
                            skipDepth = depth;
                    }
                }
                continue;
            }
            if (c == '}')
            {
                // In "{\fonttbl{\f0 ...}}" skipDepth is 2: the inner brace closes depth 3 and
                // changes nothing, the outer one closes depth 2 and ends the skipping.
                if (skipDepth == depth)
                {
                    skipDepth = 0;
                    colourTable = false;
                }
                --depth;
                ++m_at;
                continue;
            }
            // Raw line breaks are only layout in RTF; line ends of the text come from "\par" and
            // "\line".
            if (c == '\r' || c == '\n')
            {
                ++m_at;
                continue;
            }
            if (c == '\\')
            {
                ControlWord(skipDepth != 0, colourTable, colour);
                continue;
            }
            // A semicolon ends a table entry. The reset makes an entry without colour words black
            // instead of a copy of the one before.
            if (colourTable && c == ';')
            {
                m_document.Colours.push_back(colour);
                colour = RtfColour();
            }
            else if (skipDepth == 0 && depth > 0)
                m_bytes += c;
            ++m_at;
        }
        // The last run has no colour change behind it, so it is still in m_bytes.
        Flush();
        return m_document;
    }

private:
    // Looks ahead without moving m_at, so the main loop still handles the word itself.
    std::string PeekWord(size_t at) const
    {
        if (at < m_rtf.size() && m_rtf[at] == '*')
            return "*";
        std::string word;
        while (at < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[at])))
            word += m_rtf[at++];
        return word;
    }

    // Expects m_at on the backslash and leaves it behind the whole control, including its
    // delimiter.
    void ControlWord(bool skipping, bool colourTable, RtfColour& colour)
    {
        ++m_at; // the backslash
        if (m_at >= m_rtf.size())
            return;
        const char c = m_rtf[m_at];
        if (c == '\\' || c == '{' || c == '}')
        {
            if (!skipping)
                m_bytes += c;
            ++m_at;
            return;
        }
        if (c == '\'')
        {
            // "\'e9" gives 14 * 16 + 9 = 233. With a missing or wrong digit only the quote is
            // passed over, and what follows is read as ordinary characters.
            const int high = m_at + 1 < m_rtf.size() ? HexValue(m_rtf[m_at + 1]) : -1;
            const int low = m_at + 2 < m_rtf.size() ? HexValue(m_rtf[m_at + 2]) : -1;
            if (high >= 0 && low >= 0)
            {
                if (!skipping)
                    m_bytes += static_cast<char>(high * 16 + low);
                m_at += 3;
            }
            else
                ++m_at;
            return;
        }
        if (!std::isalpha(static_cast<unsigned char>(c)))
        {
            ++m_at; // a control symbol such as "\~" or "\*"
            return;
        }
        std::string word;
        while (m_at < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_at])))
            word += m_rtf[m_at++];
        std::string digits;
        if (m_at < m_rtf.size() && m_rtf[m_at] == '-')
            digits += m_rtf[m_at++];
        while (m_at < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_at])))
            digits += m_rtf[m_at++];
        // One blank belongs to the control word as its delimiter; a second one is text.
        if (m_at < m_rtf.size() && m_rtf[m_at] == ' ')
            ++m_at;
        const int value = digits.empty() || digits == "-" ? 0 : std::atoi(digits.c_str());
        // Must come before the test of skipping, because the colour table is itself a skipped
        // group.
        if (colourTable)
        {
            if (word == "red")
                colour.Red = value;
            else if (word == "green")
                colour.Green = value;
            else if (word == "blue")
                colour.Blue = value;
            return;
        }
        if (skipping)
            return;
        if (word == "par" || word == "line")
            m_bytes += '\n';
        else if (word == "tab")
            m_bytes += '\t';
        else if (word == "cf")
        {
            if (value != m_colour)
            {
                // Flush stamps the text with m_colour, so it has to run before the new index is
                // stored.
                Flush();
                m_colour = value;
            }
        }
    }

    void Flush()
    {
        if (m_bytes.empty())
            return;
        // Joining is needed for changes without text between them: after "a\cf1 \cf0 b" both
        // letters have colour 0 and form one run.
        if (!m_document.Runs.empty() && m_document.Runs.back().Colour == m_colour)
            m_document.Runs.back().Text += m_bytes;
        else
            m_document.Runs.push_back({m_bytes, m_colour});
        m_bytes.clear();
    }

    const std::string& m_rtf;
    size_t m_at = 0;
    std::string m_bytes;
    // The index is not checked against the table here; CViewSource::Preview does that.
    int m_colour = 0;
    RtfDocument m_document;
};

} // namespace

RtfDocument ReadRtf(const std::string& rtf)
{
    return Reader(rtf).Read();
}
