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
    return (page == "CP1251" || page == "WINDOWS-1251" || page == "1251") ? 1251 : 0;
}

} // namespace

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

QTextCodec* codecForEncoding(const QString& name)
{
    if (name != "System")
        return name.isEmpty() ? nullptr : QTextCodec::codecForName(name.toLatin1());
    const QString mapped = systemEncodingName();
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
    const QString head = QString::fromLatin1(file.read(4).toHex());
    static const struct
    {
        const char* mark;
        const char* name;
    } kMarks[] = {{"efbbbf", "UTF-8"},
                  {"0000feff", "UTF-32BE"},
                  {"fffe0000", "UTF-32LE"},
                  {"feff", "UTF-16BE"},
                  {"fffe", "UTF-16LE"}};
    for (const auto& mark : kMarks)
    {
        if (head.startsWith(QLatin1String(mark.mark), Qt::CaseInsensitive))
            return QString::fromLatin1(mark.name);
    }
    file.seek(0);
    const QByteArray content = file.readAll();
    int even = 0;
    int odd = 0;
    countControlBytes(content, even, odd);
    // Low bytes at odd offsets are the high halves of little-endian UTF-16 units.
    if (even > odd)
        return QStringLiteral("UTF-16BE");
    if (even < odd)
        return QStringLiteral("UTF-16LE");
    return isValidUtf8(content) ? QStringLiteral("UTF-8") : QStringLiteral("System");
}

bool isEncodingChangeNeeded(QString first, QString second)
{
    if (first == "System")
        first = systemEncodingName();
    if (second == "System")
        second = systemEncodingName();
    return !first.isEmpty() && first != second;
}

bool createEncodedCopyFile(const QString& sourcePath, const QString& targetPath, const QString& sourceCodec,
                           const QString& targetCodec)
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
    const QString text = from->toUnicode(source.readAll());
    source.close();

    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
    {
        qDebug() << target.errorString();
        return false;
    }
    const QByteArray bytes = to->fromUnicode(text);
    if (target.write(bytes) != bytes.size() || !target.commit())
    {
        qDebug() << target.errorString();
        return false;
    }
    return true;
}
