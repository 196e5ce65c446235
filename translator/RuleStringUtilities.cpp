// Small text jobs of the rules: trimming, white space of generated SQL, character codes as escape
// texts, hexadecimal literals, quoted parts removed, GUIDs and regular-expression matches.
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_generators.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CMigravaDatabaseInfo.h"
#include "DbmsNames.h"
#include "IdentifierRules.h"
#include "MVXsltResources.h"
#include "RuleBlankLines.h"
#include "RuleServiceBodies.h"
#include "RuleTextSupport.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// Bytes of 128 and above never count as white, so trimming cannot cut into a UTF-8 sequence. The
// cast comes first because isspace has undefined behaviour for negative char values other than
// EOF.
bool IsWhite(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 128 && std::isspace(u) != 0;
}

// Drops leading bytes while the predicate accepts them. Text made up wholly of accepted bytes
// gives an empty string, since substr at the very end is valid.
std::string TrimLeftSet(const std::string& text, const std::function<bool(char)>& drop)
{
    size_t i = 0;
    while (i < text.size() && drop(text[i]))
        ++i;
    return text.substr(i);
}

std::string TrimRightSet(const std::string& text, const std::function<bool(char)>& drop)
{
    size_t n = text.size();
    while (n > 0 && drop(text[n - 1]))
        --n;
    return text.substr(0, n);
}

// A fractional count is rounded up, so 2.3 gives three copies of the unit.
std::string Repeat(const std::string& unit, double count)
{
    std::string out;
    // Written as a negated test so that NaN, as well as zero and negative counts, gives an empty
    // string.
    if (!(count > 0))
        return out;
    // The cap of one million copies also bounds an infinite count, which would otherwise keep the
    // loop running without end.
    const double times = std::ceil(std::min(count, 1e6));
    for (double i = 0; i < times; ++i)
        out += unit;
    return out;
}

// The UTF-8 form of the low 16 bits of a code; surrogates become U+FFFD.
std::string Unicode2Str(double code)
{
    // A NaN or infinite code is taken as 0 and so comes back as the two characters of the "\0"
    // escape. The four cases below return a backslash escape as text, not the control character
    // itself.
    const long c = std::isfinite(code) ? static_cast<long>(code) : 0;
    switch (c)
    {
    case 0:
        return "\\0";
    case 10:
        return "\\n";
    case 13:
        return "\\r";
    case 9:
        return "\\t";
    default:
        break;
    }
    // Only 16 bits are kept, so 0x1F600 becomes U+F600. A lone surrogate such as 0xD83D has no
    // valid UTF-8 form and is replaced.
    char32_t unit = static_cast<char32_t>(static_cast<unsigned long>(c) & 0xFFFF);
    if (unit >= 0xD800 && unit <= 0xDFFF)
        unit = 0xFFFD;
    std::string out;
    AppendUtf8(out, unit);
    return out;
}

// Codes from 0 to 127 give either a listed escape or the single byte itself; everything else goes
// through Unicode2Str.
std::string Ascii2Str(double code)
{
    const long c = std::isfinite(code) ? static_cast<long>(code) : 0;
    // The range from -128 to 127 is that of a signed byte. Larger or smaller codes are treated as
    // Unicode, so 200 gives U+00C8.
    if (c > 127 || c < -128)
        return Unicode2Str(code);
    switch (c)
    {
    case 0:
        return "\\0";
    case 2:
        return "\\x2";
    case 3:
        return "\\x3";
    case 6:
        return "\\x6";
    case 9:
        return "\\t";
    case 10:
        return "\\n";
    case 13:
        return "\\r";
    case 21:
        return "\\x15";
    case 27:
        return "\\x1b";
    default:
        break;
    }
    // A negative code is the signed reading of a high byte: -56 & 0xFF is 200, so -56 and 200 give
    // the same text.
    if (c < 0)
        return Unicode2Str(static_cast<double>(c & 0xFF)); // a byte of the old code page
    return std::string(1, static_cast<char>(c));
}

} // namespace

// Registers each body under its rule name; assigning to a name already in the map replaces the
// earlier body. Some bodies hold a reference to info, so info must outlive the map. The bodies
// index their arguments without checking the count, so callers must supply as many as each body
// reads.
void AddStringUtilityBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies)
{
    // Used for the bodies that return a string. IsEOL and RegExp2Nodeset do without it because
    // they set a number or a document in the result themselves.
    const auto text = &TextBody;
    bodies["DeleteChar"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::DeleteChar");
            std::string out;
            for (char c : a[0].Text)
                if (IsWhite(c))
                    out += c;
            return out;
        });
    // Gives 100 when the text is all white space and holds at least one line end, otherwise 0.
    // Thus " \n" gives 100, while "  ", "\nx" and empty text give 0.
    bodies["IsEOL"] = [](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::IsEOL");
        double result = 0;
        bool lineEnd = false;
        bool white = true;
        for (char c : a[0].Text)
        {
            if (!IsWhite(c))
            {
                white = false;
                break;
            }
            lineEnd = lineEnd || c == '\n' || c == '\r';
        }
        if (white && lineEnd)
            result = 100;
        out = Variant::FromDouble(result);
        return disp::kOk;
    };
    // Ends the accumulated SQL with a fresh line indented by three spaces per level. The third
    // argument is read only when nothing has been accumulated yet; it is then trimmed and becomes
    // the first line.
    bodies["FormatingSQL"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::FormatingSQL");
            const std::string pad = Repeat("   ", a[0].Double);
            const std::string& accumulated = a[1].Text;
            if (accumulated.empty())
                return TrimRightSet(TrimLeftSet(a[2].Text, IsWhite), IsWhite) + "\n" + pad;
            const size_t lf = accumulated.rfind('\n');
            if (lf == std::string::npos)
                return accumulated + "\n" + pad;
            const std::string last = accumulated.substr(lf + 1);
            // A last line holding only white space is replaced by the new indent rather than
            // followed by another line. With level 1, "SELECT\n " becomes "SELECT\n" plus three
            // spaces, and a second call at the same level changes nothing.
            if (TrimLeftSet(last, IsWhite).empty())
                return accumulated.substr(0, lf + 1) + pad;
            return accumulated + "\n" + pad;
        });
    bodies["AfterFormatingSQL"] = text(
        [&info](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::AfterFormatingSQL");
            IMVDBDatabaseInfo2* target = info.m_dbHelper.GetDbInfoTarget();
            const DB_VERSION_INFO* version = target != nullptr ? target->GetDbmsVersionPtr() : nullptr;
            // The text passes through unchanged when there is no target, no version, or a target
            // other than "ORA".
            if (version == nullptr || GetDbmsCodeNameOf(*version) != "ORA")
                return a[0].Text;
            // Each run of blank lines becomes one line end.
            std::string out = a[0].Text;
            size_t start = 0, end = 0;
            // After the erase, start is the position just behind the removed run, so the next
            // search goes on from there instead of rescanning the text.
            while (FindBlankLines(out, start, start, end))
                out.erase(start, end - start);
            return out;
        });
    // Converts a literal such as "0x1F" to "31". The prefix must have a lower-case x; "0X1F" or a
    // plain number gives an empty string.
    bodies["HexToInt"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::HexToInt");
            const std::string trimmed = TrimRightSet(TrimLeftSet(a[0].Text, IsWhite), IsWhite);
            if (trimmed.compare(0, 2, "0x") != 0)
                return std::string();
            unsigned value = 0;
            // Reading stops at the first character that is not a hexadecimal digit, so "0x1G"
            // gives 1.
            if (std::sscanf(UpperCaseText(trimmed.substr(2)).c_str(), "%X", &value) != 1)
                return std::string(); // no digit after "0x"
            // The 32 bits are read as a signed number: "0xFFFFFFFF" gives "-1".
            return std::to_string(static_cast<int32_t>(value));
        });
    bodies["InsertSpaces"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::InsertSpaces");
            return Repeat(" ", a[0].Double);
        });
    bodies["EscapeXML"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::EscapeXML");
            return MVXslt::EscapeXmlText(a[0].Text);
        });
    bodies["Ascii2Str"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::Ascii2Str");
            return Ascii2Str(a[0].Double);
        });
    bodies["Unicode2Str"] = text([](RuleArguments& a) { return Unicode2Str(a[0].Double); });
    bodies["StrTrimLeft"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::StrTrimLeft");
            return TrimLeftSet(a[0].Text, IsWhite);
        });
    bodies["StrTrimRight"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::StrTrimRight");
            return TrimRightSet(a[0].Text, IsWhite);
        });
    bodies["StrTrimFn"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::StrTrimFn");
            return TrimLeftSet(TrimRightSet(a[0].Text, IsWhite), IsWhite);
        });
    // The second argument is a set of single bytes, not a prefix: trimming "xxyabc" with "xy"
    // gives "abc". An empty set removes nothing.
    bodies["StrTrimLeftStr"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::StrTrimLeftStr");
            const std::string set = a[1].Text;
            return TrimLeftSet(a[0].Text, [&set](char c) { return set.find(c) != std::string::npos; });
        });
    bodies["StrTrimRightStr"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::StrTrimRightStr");
            const std::string set = a[1].Text;
            return TrimRightSet(a[0].Text, [&set](char c) { return set.find(c) != std::string::npos; });
        });
    // Removes four white characters wherever they stand, not just at the ends, and upper-cases the
    // rest, so "Select 1" gives "SELECT1". Vertical tab and form feed stay, unlike in the trimming
    // bodies.
    bodies["RemoveSpaces"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::RemoveSpaces");
            std::string out;
            for (char c : a[0].Text)
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                    out += c;
            return UpperCaseText(out);
        });
    bodies["RemoveStringQuotes"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::RemoveStringQuotes");
            const std::string& quote = a[1].Text;
            std::string rest = a[0].Text;
            // An empty quote would be found at every position, so the text is returned as it is.
            if (quote.empty())
                return rest;
            std::string out;
            // Each pass copies the text before an opening quote and skips past the closing one:
            // with a single quote, "a'b'c" gives "ac".
            for (;;)
            {
                const size_t open = rest.find(quote);
                if (open == std::string::npos)
                    break;
                out += rest.substr(0, open);
                rest = rest.substr(open + 1);
                const size_t close = rest.find(quote);
                // With no closing quote, the opening mark is dropped but the text after it is
                // kept, so "a'b" gives "ab".
                if (close == std::string::npos)
                    break;
                rest = rest.substr(close + 1);
            }
            return out + rest;
        });
    bodies["GenGuid"] = text(
        [](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GenGuid");
            // One generator per thread avoids both locking and setting up a new generator on every
            // call.
            static thread_local boost::uuids::random_generator generator;
            return boost::uuids::to_string(generator());
        });
    bodies["RegExp2Nodeset"] = [&info](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::RegExp2Nodeset");
        const std::string xml = RegexMatchesToXml(a[0].Text, a[1].Text, a[2].Text);
        LogTraceF("\nTranslator> RegExp2Nodeset, %d symbols nodeset", static_cast<int>(xml.size()));
        std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(xml);
        // If no document could be made from the XML, the shared error reply is handed out instead;
        // the call still reports success, so the caller has to look at the document to tell the
        // two apart.
        out = Variant::FromDocument(document ? document : info.m_errorReply);
        return disp::kOk;
    };
}
