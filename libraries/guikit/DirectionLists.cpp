// The built-in direction lists and their readers.
#include "DirectionLists.h"

#include <QDebug>
#include <QFile>

const char* const kDBDirectionsFile = ":/directions/DBDirections.csv";
const char* const kAppDirectionsFile = ":/directions/AppDirections.csv";
const char* const kDatabaseAPIFile = ":/directions/DatabaseAPI.csv";

// Returns false and leaves the list untouched when the file can't be opened. Empty lines are
// dropped, so an empty file gives true and an empty list.
bool readDirectionLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        qCritical().noquote() << QString("Can't open file %1").arg(path);
        return false;
    }
    lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return true;
}

void initDirectionResources()
{
    // The initializer of a local static runs once, so the resources are registered on the first
    // call and later calls cost nothing.
    static const bool registered = []
    {
        Q_INIT_RESOURCE(directions);
        return true;
    }();
    (void)registered;
}

Reader::~Reader() = default;

// Keeps the second field of each line, or the whole line when it has no comma: "a,b,c" becomes
// "b". When the file can't be read, m_lines stays as it was.
void Reader::read(const QString& path)
{
    initDirectionResources();
    QStringList lines;
    if (!readDirectionLines(path, lines))
        return;
    for (QString& line : lines)
    {
        const QStringList fields = line.split(',');
        if (fields.size() >= 2)
            line = fields.at(1);
    }
    m_lines = lines;
}

void Reader::lines(QStringList& out) const
{
    out = m_lines;
}

DatabaseListReader::DatabaseListReader()
{
    read(kDBDirectionsFile);
}

DatabaseAPIListReader::DatabaseAPIListReader()
{
    read(kDatabaseAPIFile);
}

void DirectionTable::loadDirections()
{
    initDirectionResources();
    for (const char* file : {kDBDirectionsFile, kAppDirectionsFile, kDatabaseAPIFile})
        parseDirectionInfo(file);
    m_names.sort(Qt::CaseSensitive);
}

// A line "v,n,x,y" stores v under the name n, lists n in m_names and keeps x and y as its
// extensions. A line "v,n" stores the value only, so n can be looked up but isn't listed.
void DirectionTable::parseDirectionInfo(const QString& fileName)
{
    QStringList lines;
    if (!readDirectionLines(fileName, lines))
        return;
    for (const QString& line : lines)
    {
        const QStringList fields = line.split(',');
        if (fields.size() < 2)
        {
            qCritical().noquote() << QString("Error parsing line %1 in file %2").arg(line, fileName);
            continue;
        }
        m_values.insert(fields.at(1), fields.at(0));
        if (fields.size() >= 3)
        {
            m_names.append(fields.at(1));
            m_extensions.insert(fields.at(1), fields.mid(2));
        }
    }
}

// Only a name with a slash or "WSM" in it is looked up, and gives an empty string when the table
// lacks it; another name is its own value.
QString DirectionTable::optionValue(const QString& displayName) const
{
    if (displayName.contains('/') || displayName.contains("WSM"))
        return m_values.value(displayName);
    return displayName;
}
