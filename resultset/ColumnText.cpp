// Text forms of column values: date/time masks, float texts, intervals, UTF-16 and EBCDIC
// re-encoding, delimiter escaping; and the column descriptor's own life cycle.
#include "CODBCManager.h"

#include <libxml/encoding.h>

#include "IMVDBObjectInfo.h"

#include <cstring>

namespace
{

// EBCDIC to ASCII/Latin-1 (code page 037 for letters, digits and most punctuation).
const unsigned char kEbcdicToAscii[256] = {
    0x00, 0x01, 0x02, 0x03, 0x2E, 0x09, 0x2E, 0x7F, 0x2E, 0x2E, 0x2E, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, // 0_
    0x10, 0x11, 0x12, 0x13, 0x2E, 0x0A, 0x0B, 0x2E, 0x18, 0x19, 0x2E, 0x2E, 0x1C, 0x1D, 0x1E, 0x1F, // 1_
    0x2E, 0x2E, 0x1C, 0x2E, 0x2E, 0x0A, 0x17, 0x1B, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x05, 0x06, 0x07, // 2_
    0x2E, 0x2E, 0x16, 0x2E, 0x2E, 0x2E, 0x2E, 0x04, 0x2E, 0x2E, 0x2E, 0x2E, 0x14, 0x15, 0x2E, 0x1A, // 3_
    0x20, 0x2E, 0xE2, 0xE4, 0xE0, 0xE1, 0xE3, 0xE5, 0xE7, 0xF0, 0xA2, 0x2E, 0x3C, 0x28, 0x2B, 0x7C, // 4_
    0x26, 0xE9, 0xEA, 0xEB, 0xE8, 0xED, 0xEE, 0xEF, 0xEC, 0xDF, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0x5E, // 5_
    0x2D, 0x2F, 0xC2, 0xC4, 0xC0, 0xC1, 0xC3, 0xC5, 0xC7, 0xD1, 0xA6, 0x2C, 0x25, 0x5F, 0x3E, 0x3F, // 6_
    0xF8, 0xC9, 0xCA, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0x5F, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22, // 7_
    0xD8, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0xAB, 0xBB, 0xF0, 0x0D, 0xDE, 0xB1, // 8_
    0xB0, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0xAA, 0xBA, 0xE6, 0xB8, 0xC6, 0xA4, // 9_
    0xB5, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xA1, 0xBF, 0xD0, 0x5B, 0xFE, 0xAE, // A_
    0xAC, 0xA3, 0xA5, 0x95, 0xA9, 0xA7, 0xB6, 0xBC, 0xBD, 0xBE, 0xDD, 0xA8, 0xAF, 0x5D, 0x92, 0xD7, // B_
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x9B, 0xF4, 0xF6, 0xF2, 0xF3, 0xF5, // C_
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0xB9, 0xFB, 0xFC, 0xF9, 0xFA, 0xFF, // D_
    0x5C, 0xF7, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xB2, 0xD4, 0xD6, 0xD2, 0xD3, 0xD5, // E_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xB3, 0xDB, 0xDC, 0xD9, 0xDA, 0x2E, // F_
};

// Indexed by month minus one, so the caller has to check for 1 to 12 first.
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Tests whether the text starts with the token, case-sensitively. A text shorter than the token
// fails at its terminator, so nothing past the end of the mask is read.
bool At(const char* text, const char* token)
{
    return std::strncmp(text, token, std::strlen(token)) == 0;
}

// The format must take exactly one int. The result is cut at 31 characters by the local array.
void Append(std::string& out, const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    out += text;
}

// The text of a timestamp by a mask.
std::string FormatByMask(const char* mask, const SQL_TIMESTAMP_STRUCT& v)
{
    std::string out;
    // The order of the tests matters: a longer token comes before its own prefix, YYYY before YY
    // and HH24 before HH, or the short one would match first and leave the rest as literal text.
    // Whatever matches no token is copied one character at a time, and so is MON when the month is
    // out of range.
    for (const char* p = mask; *p != '\0';)
    {
        if (At(p, "YYYY"))
            Append(out, "%.4d", v.year), p += 4;
        else if (At(p, "YY"))
            Append(out, "%.2d", v.year % 100), p += 2;
        else if (At(p, "MM"))
            Append(out, "%.2d", v.month), p += 2;
        else if (At(p, "MON") && v.month >= 1 && v.month <= 12)
            out += kMonths[v.month - 1], p += 3;
        else if (At(p, "DD"))
            Append(out, "%.2d", v.day), p += 2;
        else if (At(p, "HH24"))
            Append(out, "%.2d", v.hour), p += 4;
        else if (At(p, "HH12") || At(p, "HH"))
        {
            // Twelve-hour clock: 0 becomes 12, 12 stays 12, and 13 becomes 1.
            const int hour = v.hour == 0 ? 12 : (v.hour > 12 ? v.hour - 12 : v.hour);
            Append(out, "%.2d", hour);
            p += At(p, "HH12") ? 4 : 2;
        }
        else if (At(p, "MI"))
            Append(out, "%.2d", v.minute), p += 2;
        else if (At(p, "SS"))
            Append(out, "%.2d", v.second), p += 2;
        else if (*p == 'F')
        {
            // The run of F letters says how many leading digits of the nine-digit nanosecond
            // fraction to write. With fraction 5000000 the digits are 005000000, so FFF gives 005.
            // Up to 12 letters are consumed as one run, but no more than nine digits come out.
            size_t run = 0;
            while (p[run] == 'F' && run < 12)
                ++run;
            char digits[32];
            std::snprintf(digits, sizeof(digits), "%09u", static_cast<unsigned>(v.fraction));
            out.append(digits, std::min<size_t>(run, std::min<size_t>(9, std::strlen(digits))));
            p += run;
        }
        else
            out += *p++;
    }
    return out;
}

// A zero fraction writes nothing, so whole seconds end without a point. Otherwise the number is
// padded to at least three digits: 5 gives .005.
void AppendFraction(std::string& out, SQLUINTEGER fraction)
{
    if (fraction != 0)
        Append(out, ".%.3d", static_cast<int>(fraction));
}

} // namespace

// The caller must provide room for the text and its terminator, as no size is passed. With
// four-digit years and two-digit fields the text is no longer than the mask. A null mask gives an
// empty text, and outLength, which may be null, leaves out the terminator.
void CODBCManager::FormatDateTime(char* out, const char* mask, const SQL_TIMESTAMP_STRUCT& value,
                                  SQLLEN* outLength)
{
    const std::string text = FormatByMask(mask != nullptr ? mask : "", value);
    std::memcpy(out, text.c_str(), text.size() + 1);
    if (outLength != nullptr)
        *outLength = static_cast<SQLLEN>(text.size());
}

// Same masks and null handling as FormatDateTime, but the string owns its memory, so there is no
// buffer to size.
std::string CODBCManager::FormatDateTimeText(const char* mask, const SQL_TIMESTAMP_STRUCT& value)
{
    return FormatByMask(mask != nullptr ? mask : "", value);
}

// Prints six decimals and strips what carries no value: 2.500000 becomes 2.5, and 3.000000 first
// becomes "3." and then 3. The array is large enough for the biggest double, which has 309 digits
// before the point.
std::string PrintDouble(double value)
{
    char text[512];
    std::snprintf(text, sizeof(text), "%f", value);
    std::string s = text;
    // Without this test the zeros of a text that has no point would be stripped as well.
    if (s.find('.') != std::string::npos)
    {
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // A tiny negative such as -0.0000001 rounds to -0.000000 and is stripped to -0, so the sign is
    // dropped here.
    if (s == "-0")
        s = "0";
    return s;
}

RSColumnDesc::RSColumnDesc(int columnNumber) : ColumnNumber(columnNumber)
{
    Name[0] = TypeName[0] = SourceTypeText[0] = FloatFormat[0] = OutputName[0] = '\0';
    std::memset(Scratch, 0, sizeof(Scratch));
    std::memset(TargetTraits, 0, sizeof(TargetTraits));
    // These two traits start switched on. They are set after the arrays are cleared, so that the
    // clearing cannot undo them.
    SetTrait(RS_TRAIT_WANT_FRACTION, true);
    SetTrait(RS_TRAIT_LONG_RAW_TO_BLOB, true);
}

// Copies field by field, so a field added to the class must be added here too if copies are to
// carry it. Half a surrogate pair waiting in PendingUtf16 is not taken over.
RSColumnDesc::RSColumnDesc(const RSColumnDesc& o)
    : NameLength(o.NameLength), SqlType(o.SqlType), SourceKind(o.SourceKind), ColumnSize(o.ColumnSize),
      DecimalDigits(o.DecimalDigits), BufferLength(o.BufferLength), Nullable(o.Nullable),
      Indicator(o.Indicator), IxfMark(o.IxfMark), Work1(o.Work1), Work2(o.Work2),
      IsBinaryText(o.IsBinaryText), IsLob(o.IsLob), LobKind(o.LobKind), MaxDataLength(o.MaxDataLength),
      RowDone(o.RowDone), Skipped(o.Skipped), FloatValue(o.FloatValue), TimestampValue(o.TimestampValue),
      IntervalValue(o.IntervalValue), Work3(o.Work3), ColumnInfo(o.ColumnInfo), ValueMap(o.ValueMap),
      ColumnNumber(o.ColumnNumber), CType(o.CType), MaskText(o.MaskText)
{
    std::memcpy(Name, o.Name, sizeof(Name));
    std::memcpy(TypeName, o.TypeName, sizeof(TypeName));
    std::memcpy(SourceTypeText, o.SourceTypeText, sizeof(SourceTypeText));
    std::memcpy(Scratch, o.Scratch, sizeof(Scratch));
    std::memcpy(FloatFormat, o.FloatFormat, sizeof(FloatFormat));
    std::memcpy(WorkIndicators, o.WorkIndicators, sizeof(WorkIndicators));
    std::memcpy(TargetTraits, o.TargetTraits, sizeof(TargetTraits));
    std::memcpy(OutputName, o.OutputName, sizeof(OutputName));
    // The copy shares ColumnInfo and takes its own reference, which the destructor gives back.
    if (ColumnInfo != nullptr)
        ColumnInfo->AddRef();
    // The copy owns a buffer of its own; the value keeper stays with the original.
    if (o.Buffer != nullptr && o.BufferSize > 0)
    {
        Buffer = static_cast<unsigned char*>(std::malloc(o.BufferSize));
        if (Buffer != nullptr)
        {
            std::memcpy(Buffer, o.Buffer, o.BufferSize);
            // Set only once the memory is there. After a failed malloc Buffer stays null, which
            // the conversion methods check before they touch it.
            BufferSize = o.BufferSize;
        }
    }
    // The mask has to point into this object's own MaskText. The original's pointer would dangle
    // once the original is destroyed.
    DateTimeMask = o.DateTimeMask != nullptr ? MaskText.c_str() : nullptr;
}

RSColumnDesc::~RSColumnDesc()
{
    if (ColumnInfo != nullptr)
        ColumnInfo->Release();
    // Buffer is released with free, so whoever allocates it must use the malloc family and not
    // new.
    std::free(Buffer);
    delete DataKeeper;
}

// Brings a fetched value into its output form, in place. The order counts: wide text is re-encoded
// first, an interval is then written over the buffer, and the value map comes last, so its keys
// must match the converted text.
void RSColumnDesc::UpdateData()
{
    if (RowDone)
        return;
    // Set before the null test, so a null value counts as done too. A second call would otherwise
    // re-encode text that is already converted. Nothing here clears the flag, so it must be reset
    // before the next row.
    RowDone = true;
    if (Indicator == SQL_NULL_DATA || Buffer == nullptr)
        return;
    if (CType == SQL_C_WCHAR)
    {
        if (Trait(RS_TRAIT_KEEP_UTF16))
            UpdateDataUTF16LEtoUTF16BE();
        else
            UpdateDataUTF16toUTF8();
    }
    // The text is built from IntervalValue and replaces whatever Buffer held. The leading field is
    // printed without padding and the following ones with two digits: 3 days, 4 hours and 5
    // minutes give "3 04:05", 2 years and 3 months give "2-03".
    if (Trait(RS_TRAIT_INTERVAL_BOUND))
    {
        SQL_INTERVAL_STRUCT& v = IntervalValue;
        // Both names refer to the same union, so only the one that fits interval_type may be read.
        const auto& ym = v.intval.year_month;
        auto& ds = v.intval.day_second;
        std::string text;
        switch (v.interval_type)
        {
        case SQL_IS_YEAR:
            Append(text, "%d", static_cast<int>(ym.year));
            break;
        case SQL_IS_MONTH:
            Append(text, "%d", static_cast<int>(ym.month));
            break;
        case SQL_IS_DAY:
            Append(text, "%d", static_cast<int>(ds.day));
            break;
        case SQL_IS_HOUR:
            Append(text, "%d", static_cast<int>(ds.hour));
            break;
        case SQL_IS_MINUTE:
            Append(text, "%d", static_cast<int>(ds.minute));
            break;
        case SQL_IS_SECOND:
            Append(text, "%d", static_cast<int>(ds.second));
            ds.fraction /= 10;
            AppendFraction(text, ds.fraction);
            break;
        case SQL_IS_YEAR_TO_MONTH:
            Append(text, "%d", static_cast<int>(ym.year));
            Append(text, "-%.2d", static_cast<int>(ym.month));
            break;
        case SQL_IS_DAY_TO_HOUR:
            Append(text, "%d", static_cast<int>(ds.day));
            Append(text, " %.2d", static_cast<int>(ds.hour));
            break;
        case SQL_IS_DAY_TO_MINUTE:
            Append(text, "%d", static_cast<int>(ds.day));
            Append(text, " %.2d", static_cast<int>(ds.hour));
            Append(text, ":%.2d", static_cast<int>(ds.minute));
            break;
        case SQL_IS_DAY_TO_SECOND:
            Append(text, "%d", static_cast<int>(ds.day));
            Append(text, " %.2d", static_cast<int>(ds.hour));
            Append(text, ":%.2d", static_cast<int>(ds.minute));
            Append(text, ":%.2d", static_cast<int>(ds.second));
            ds.fraction /= 10;
            AppendFraction(text, ds.fraction);
            break;
        case SQL_IS_HOUR_TO_MINUTE:
            Append(text, "%d", static_cast<int>(ds.hour));
            Append(text, ":%.2d", static_cast<int>(ds.minute));
            break;
        case SQL_IS_HOUR_TO_SECOND:
            Append(text, "%d", static_cast<int>(ds.hour));
            Append(text, ":%.2d", static_cast<int>(ds.minute));
            Append(text, ":%.2d", static_cast<int>(ds.second));
            AppendFraction(text, ds.fraction);
            break;
        case SQL_IS_MINUTE_TO_SECOND:
            Append(text, "%d", static_cast<int>(ds.minute));
            Append(text, ":%.2d", static_cast<int>(ds.second));
            AppendFraction(text, ds.fraction);
            break;
        default:
            break;
        }
        // One byte is kept back for the terminator, and a longer text is cut.
        const size_t n = std::min(text.size(), BufferSize > 0 ? BufferSize - 1 : 0);
        std::memcpy(Buffer, text.data(), n);
        Buffer[n] = '\0';
        Indicator = static_cast<SQLLEN>(n);
    }
    if (ValueMap != nullptr)
    {
        // The key is exactly Indicator bytes long, and a negative Indicator looks up the empty
        // string.
        const auto found = ValueMap->find(std::string(reinterpret_cast<const char*>(Buffer),
                                                      static_cast<size_t>(std::max<SQLLEN>(Indicator, 0))));
        // The replacement must be shorter than the buffer, to leave room for the terminator. One
        // that does not fit is passed over and the original value stays.
        if (found != ValueMap->end() && found->second.size() < BufferSize)
        {
            // The length follows the new text, or writers would cut it or read past it.
            std::memcpy(Buffer, found->second.c_str(), found->second.size() + 1);
            Indicator = static_cast<SQLLEN>(found->second.size());
        }
    }
}

// Swaps the two bytes of each unit, so 41 00 becomes 00 41. The length does not change, and an odd
// last byte is left where it is. A second call would swap everything back.
void RSColumnDesc::UpdateDataUTF16LEtoUTF16BE()
{
    if (Buffer == nullptr || Indicator <= 0)
        return;
    for (SQLLEN i = 0; i + 1 < Indicator; i += 2)
        std::swap(Buffer[i], Buffer[i + 1]);
}

// Treats the buffer as a complete value, so nothing is held back for a later piece.
void RSColumnDesc::UpdateDataUTF16toUTF8()
{
    UpdateDataUTF16toUTF8(true);
}

// Converts Buffer in place and sets Indicator to the new length. For a value that arrives in
// pieces, pass false until the last one, so that a surrogate pair split between two pieces is
// joined again. An Indicator of 0 is still processed, which lets an empty last piece flush a
// waiting half.
void RSColumnDesc::UpdateDataUTF16toUTF8(bool lastPiece)
{
    if (Buffer == nullptr || Indicator < 0)
        return;
    std::string input;
    // The half held back from the previous piece goes in front, so the converter sees the pair
    // whole.
    if (HasPendingUtf16)
        input.assign(reinterpret_cast<const char*>(PendingUtf16), 2);
    HasPendingUtf16 = false;
    input.append(reinterpret_cast<const char*>(Buffer), static_cast<size_t>(Indicator));
    xmlCharEncodingHandlerPtr handler = xmlGetCharEncodingHandler(XML_CHAR_ENCODING_UTF16LE);
    std::string output;
    size_t at = 0;
    while (handler != nullptr && handler->input != nullptr && at + 1 < input.size())
    {
        // Two input bytes become at most three output bytes, so three times the input is ample and
        // the converter cannot run out of room.
        std::string piece(3 * (input.size() - at) + 4, '\0');
        int outLength = static_cast<int>(piece.size());
        int inLength = static_cast<int>(input.size() - at);
        const int rc = handler->input(reinterpret_cast<unsigned char*>(&piece[0]), &outLength,
                                      reinterpret_cast<const unsigned char*>(input.data() + at), &inLength);
        output.append(piece.data(), static_cast<size_t>(std::max(outLength, 0)));
        // The converter has replaced inLength with the bytes it consumed, so the next round starts
        // at the first one it did not take.
        at += static_cast<size_t>(std::max(inLength, 0));
        if (rc == -2)
        {
            // A surrogate without its partner: one replacement character, and on.
            output += "\xEF\xBF\xBD";
            at += 2;
            continue;
        }
        // Any other error, or a round that consumed nothing, ends the loop, which would otherwise
        // never finish.
        if (rc < 0 || inLength <= 0)
            break;
    }
    const size_t rest = input.size() - std::min(at, input.size());
    // A single left-over byte matches neither branch and is not written, so pieces should hold
    // whole two-byte units.
    if (rest >= 2 && !lastPiece)
    {
        // A high surrogate that ends the piece waits for its low half in the next piece.
        std::memcpy(PendingUtf16, input.data() + at, 2);
        HasPendingUtf16 = true;
    }
    else if (rest >= 2)
        output += "\xEF\xBF\xBD";
    // UTF-8 may need three bytes where UTF-16 took two, so the buffer needs spare room. Text
    // beyond BufferSize - 1 is dropped.
    const size_t n = std::min(output.size(), BufferSize > 0 ? BufferSize - 1 : 0);
    std::memcpy(Buffer, output.data(), n);
    Buffer[n] = '\0';
    Indicator = static_cast<SQLLEN>(n);
}

// Puts the UTF-8 byte order mark in front of the value. It needs four spare bytes, three for the
// mark and one for the terminator: with a BufferSize of 10, a value of 6 bytes gets the mark and
// one of 7 is left as it is. Null values are skipped.
void RSColumnDesc::InsertUtf8Header()
{
    if (Buffer == nullptr || Indicator < 0 || static_cast<size_t>(Indicator) + 4 > BufferSize)
        return;
    // Source and destination overlap, which memcpy does not allow.
    std::memmove(Buffer + 3, Buffer, static_cast<size_t>(Indicator));
    Buffer[0] = 0xEF;
    Buffer[1] = 0xBB;
    Buffer[2] = 0xBF;
    Indicator += 3;
    Buffer[Indicator] = '\0';
}

// Each byte is replaced by one byte, so Indicator stays valid. It must run once per value, since a
// second pass would translate the translated text.
void RSColumnDesc::ConvertE2A()
{
    if (Buffer == nullptr || Indicator <= 0)
        return;
    for (SQLLEN i = 0; i < Indicator; ++i)
        Buffer[i] = kEbcdicToAscii[Buffer[i]];
}

void RSColumnDesc::EscapeDataBuffer(std::string& out, const char* placeholder, const char* delimiter,
                                    size_t length, const char* data)
{
    out.assign(data != nullptr ? data : "", data != nullptr ? length : 0);
    const std::string mark = delimiter != nullptr ? delimiter : "";
    if (mark.empty())
        return;
    const std::string replacement = std::string(placeholder != nullptr ? placeholder : "") + mark;
    // The search goes on behind the inserted text. The replacement ends with the delimiter itself,
    // so starting again at the same place would find it forever.
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + replacement.size()))
        out.replace(at, mark.size(), replacement);
}

void RSColumnDesc::CreateDataKeeper()
{
    // A keeper left from a row that ended before its replay goes, with its file.
    delete DataKeeper;
    // The keeper is handed the current Buffer pointer, so it has to be replaced when Buffer moves.
    DataKeeper = new DataSaver(Buffer);
}

void RSColumnDesc::RenewDataKeeper()
{
    // A keeper that kept nothing is emptied in place, without a free and a new for every row.
    DataSaver* keeper = DataKeeper;
    // Reuse needs all of this: no file, no memory, and a Source that is still the current Buffer.
    // After a reallocation the pointers differ and a new keeper is made.
    if (keeper != nullptr && keeper->File == nullptr && keeper->Memory == nullptr && keeper->Source == Buffer)
    {
        keeper->Length = 0;
        keeper->HasData = keeper->IsNull = false;
        return;
    }
    CreateDataKeeper();
}

void RSColumnDesc::DeleteDataKeeper()
{
    delete DataKeeper;
    // Cleared so that SaveData and LoadData see no keeper and the destructor does not delete it
    // twice.
    DataKeeper = nullptr;
}

void RSColumnDesc::SaveData()
{
    // Indicator can report the length of the whole remaining value, more than one piece, so it is
    // capped at kLobPieceSize. Negative marks such as SQL_NULL_DATA pass through unchanged.
    if (DataKeeper != nullptr)
        DataKeeper->AddData(static_cast<int>(std::min<SQLLEN>(Indicator, kLobPieceSize)));
}

// Returns -1 when there is no keeper, and otherwise whatever GetData reports.
int RSColumnDesc::LoadData()
{
    return DataKeeper != nullptr ? DataKeeper->GetData(Indicator) : -1;
}
