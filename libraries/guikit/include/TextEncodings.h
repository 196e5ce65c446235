// Text encodings of the windowed programs: the guess of a file's encoding, whether two encoding
// names call for a copy, and the re-encoded copy itself. Encodings are Qt codec names ("UTF-8",
// "windows-1251", "Shift_JIS" ...) or "System", the system library's ANSI code page setting.
#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

// "UTF-8", "UTF-16BE", "UTF-16LE", "UTF-32BE", "UTF-32LE" or "System"; empty when the path is
// empty or the file cannot be opened.
QString identifyEncoding(const QString& path);
// True when the first name is not empty and the two differ once "System" stands for the code page
// 932 or 1251 codec.
bool isEncodingChangeNeeded(QString first, QString second);
// Writes the source file's text, read through the source codec, through the target codec to the
// target path (the source's own path included) by a temporary file and a rename. False, the
// target as it was, when a codec is unknown, the source cannot be read or the target written.
// With problem given, a byte sequence the source codec cannot read or a character the target codec
// lacks fails the copy too, and problem names its line and column; without it they become '?'.
bool createEncodedCopyFile(const QString& sourcePath, const QString& targetPath, const QString& sourceCodec,
                           const QString& targetCodec, QString* problem = nullptr);
// The encoding a byte-order mark at the file's start names ("UTF-8", "UTF-16LE" ...); empty without one.
QString byteOrderMarkEncoding(const QString& path);

// The codec an encoding name stands for ("System": the ANSI code page setting); null when unknown.
QTextCodec* codecForEncoding(const QString& name);
// "Shift_JIS" or "windows-1251" when the ANSI code page is 932 or 1251, else "System".
QString systemEncodingName();

// The byte tests of identifyEncoding over a whole sample.
void countControlBytes(const QByteArray& bytes, int& even, int& odd);
bool isValidUtf8(const QByteArray& bytes);

// The same functions under the names the IDE plug-in uses.
inline bool encodingsDiffer(const QString& first, const QString& second)
{
    return isEncodingChangeNeeded(first, second);
}
inline void countLowBytesByParity(const QByteArray& bytes, int& even, int& odd)
{
    countControlBytes(bytes, even, odd);
}
inline bool isUtf8Text(const QByteArray& bytes)
{
    return isValidUtf8(bytes);
}
