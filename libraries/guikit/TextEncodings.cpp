// The encoding guess and the re-encoded copies.
#include "TextEncodings.h"

#include "ByteStatistics.h"
#include "MVECodePage.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace
{

const unsigned char* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// The code page setting's number when it is 932 or 1251 under one of its names, else 0.
int AnsiCodePageNumber()
{
    if (IsAnsiCodePage932())
        return 932;
    const QString page = QString::fromStdString(GetAnsiCodePage()).toUpper();
    // The code page may be configured under any of these spellings; they count as the same page.
    return (page == "CP1251" || page == "WINDOWS-1251" || page == "1251") ? 1251 : 0;
}

// "line L, column C" of the character at index in text, both counted from 1, columns in characters.
QString TextPosition(const QString& text, int index)
{
    int line = 1;
    int column = 1;
    for (int i = 0; i < index && i < text.size(); ++i)
    {
        if (text.at(i) == '\n')
        {
            ++line;
            column = 1;
        }
        else if (!text.at(i).isLowSurrogate())
            ++column;
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// Index of the first character of text that codec has no bytes for; -1 when it has all. The
// codecs over ICU count no invalid characters, so a character counts as carried when it comes back.
int FirstUnencodable(const QString& text, QTextCodec* codec)
{
    const auto carried = [codec](const QString& part)
    { return codec->toUnicode(codec->fromUnicode(part)) == part; };
    // Tries the whole text in one go, which settles the usual case; the slower search by character
    // runs only to find the place.
    if (carried(text))
        return -1;
    for (int i = 0; i < text.size(); ++i)
    {
        // Both halves of a surrogate pair are converted together, as half a pair has no encoding
        // of its own. The step at the end of the loop then skips the second half.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!carried(text.mid(i, length)))
            return i;
        i += length - 1;
    }
    return -1;
}

// A Unicode codec reports bytes it cannot read; in any other no byte stands for U+FFFD.
bool HasUnreadableBytes(const QString& text, const QTextCodec::ConverterState& state, QTextCodec* codec)
{
    if (state.invalidChars != 0)
        return true;
    // A Unicode file can really contain U+FFFD, so there the character alone proves nothing and
    // only the codec's own count decides.
    return codec->mibEnum() != 106 && !codec->name().startsWith("UTF-") &&
           text.contains(QChar::ReplacementCharacter);
}

// The marks as hex digits. The order matters: the UTF-32LE mark begins with the UTF-16LE one, so
// the longer has to be tried first or such a file would pass as UTF-16LE.
const struct
{
    const char* mark;
    const char* name;
} kMarks[] = {{"efbbbf", "UTF-8"},
              {"0000feff", "UTF-32BE"},
              {"fffe0000", "UTF-32LE"},
              {"feff", "UTF-16BE"},
              {"fffe", "UTF-16LE"}};

// Expects the first bytes of a file as hex. A file shorter than a mark simply does not match it.
QString MarkEncoding(const QString& head)
{
    for (const auto& mark : kMarks)
    {
        if (head.startsWith(QLatin1String(mark.mark), Qt::CaseInsensitive))
            return QString::fromLatin1(mark.name);
    }
    return QString();
}

} // namespace

QString byteOrderMarkEncoding(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Four bytes are enough for the longest mark. A null result means no mark or an unreadable
    // file.
    return MarkEncoding(QString::fromLatin1(file.read(4).toHex()));
}

// "System" comes back when the configured page is neither 932 nor 1251; callers then have to look
// the page up themselves, as codecForEncoding() does.
QString systemEncodingName()
{
    switch (AnsiCodePageNumber())
    {
    case 932:
        return QStringLiteral("Shift_JIS");
    case 1251:
        return QStringLiteral("windows-1251");
    default:
        return QStringLiteral("System");
    }
}

// Returns null for an empty or unknown name, which callers have to check. The codec belongs to Qt
// and must not be deleted.
QTextCodec* codecForEncoding(const QString& name)
{
    if (name != "System")
        return name.isEmpty() ? nullptr : QTextCodec::codecForName(name.toLatin1());
    const QString mapped = systemEncodingName();
    // The two known pages go by their standard names; another page is looked up under the name it
    // is configured with.
    return QTextCodec::codecForName(mapped != "System" ? mapped.toLatin1()
                                                       : QByteArray::fromStdString(GetAnsiCodePage()));
}

void countControlBytes(const QByteArray& bytes, int& even, int& odd)
{
    size_t e = 0;
    size_t o = 0;
    ::countControlBytes(Bytes(bytes), static_cast<size_t>(bytes.size()), e, o);
    even = static_cast<int>(e);
    odd = static_cast<int>(o);
}

bool isValidUtf8(const QByteArray& bytes)
{
    return ::isValidUtf8(Bytes(bytes), static_cast<size_t>(bytes.size()));
}

// Tries the surest sign first: a byte order mark, then the position of low bytes, then valid
// UTF-8, and "System" as the last resort. A null string means that the path is empty or the file
// cannot be opened.
QString identifyEncoding(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        qDebug() << file.errorString();
        return QString();
    }
    const QString marked = MarkEncoding(QString::fromLatin1(file.read(4).toHex()));
    if (!marked.isEmpty())
        return marked;
    // The test for a mark has already read up to four bytes, and the count below depends on
    // offsets from the start.
    file.seek(0);
    const QByteArray content = file.readAll();
    int even = 0;
    int odd = 0;
    countControlBytes(content, even, odd);
    // Low bytes at odd offsets are the high halves of little-endian UTF-16 units.
    if (even > odd)
        return QStringLiteral("UTF-16BE");
    // The letter A is 41 00 in UTF-16LE, with the low byte at odd offset 1, and 00 41 in UTF-16BE.
    // Equal counts say nothing about UTF-16, so the UTF-8 test decides.
    if (even < odd)
        return QStringLiteral("UTF-16LE");
    return isValidUtf8(content) ? QStringLiteral("UTF-8") : QStringLiteral("System");
}

// Resolves "System" on both sides first, so with code page 932 "System" and "Shift_JIS" need no
// change. The names are then compared exactly, with case. An empty first encoding means there is
// nothing to convert from.
bool isEncodingChangeNeeded(QString first, QString second)
{
    if (first == "System")
        first = systemEncodingName();
    if (second == "System")
        second = systemEncodingName();
    return !first.isEmpty() && first != second;
}

// The problem pointer is also a switch. With it, the copy stops at the first character that would
// be lost and says where; without it, the text is converted even with losses. Other failures, such
// as an unknown codec or a file error, return false and leave the text behind the pointer as it
// was.
bool createEncodedCopyFile(const QString& sourcePath, const QString& targetPath, const QString& sourceCodec,
                           const QString& targetCodec, QString* problem)
{
    QTextCodec* from = codecForEncoding(sourceCodec);
    QTextCodec* to = codecForEncoding(targetCodec);
    if (from == nullptr || to == nullptr)
    {
        qDebug() << "Unknown codec" << (from == nullptr ? sourceCodec : targetCodec);
        return false;
    }
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
    {
        qDebug() << source.errorString();
        return false;
    }
    const QByteArray content = source.readAll();
    // The content is in memory from here on and the source is closed, so the target may be the
    // same path.
    source.close();
    QTextCodec::ConverterState read;
    const QString text = from->toUnicode(content.constData(), content.size(), &read);
    if (problem != nullptr)
    {
        if (HasUnreadableBytes(text, read, from))
        {
            *problem = QStringLiteral("%1: a byte sequence that is not %2")
                           .arg(TextPosition(text, text.indexOf(QChar::ReplacementCharacter)), sourceCodec);
            return false;
        }
        // Runs before the target is opened, so a text that does not fit the encoding leaves an
        // existing target alone.
        const int lacking = FirstUnencodable(text, to);
        if (lacking >= 0)
        {
            // A surrogate pair is joined into one code point for the message. The hex number is
            // filled up to four digits, so e9 is shown as U+00E9.
            const uint code = text.at(lacking).isHighSurrogate() && lacking + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text.at(lacking), text.at(lacking + 1))
                                  : text.at(lacking).unicode();
            *problem = QStringLiteral("%1: \"%2\" (U+%3) has no form in %4")
                           .arg(TextPosition(text, lacking), QString::fromUcs4(&code, 1),
                                QString::number(code, 16).toUpper().rightJustified(4, '0'), targetCodec);
            return false;
        }
    }

    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
    {
        qDebug() << target.errorString();
        return false;
    }
    const QByteArray bytes = to->fromUnicode(text);
    // A short write counts as a failure. The target is replaced only by commit(), so until then an
    // existing file keeps its content.
    if (target.write(bytes) != bytes.size() || !target.commit())
    {
        qDebug() << target.errorString();
        return false;
    }
    return true;
}
