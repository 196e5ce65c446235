// The direction lists: the database products, application languages and database client APIs a
// conversion comes from or goes to, built in as ":/directions/*.csv" (key, display name, file
// extensions). Readers give a list's display names; DirectionTable maps names to keys.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

extern const char* const kDBDirectionsFile;  // ":/directions/DBDirections.csv"
extern const char* const kAppDirectionsFile; // ":/directions/AppDirections.csv"
extern const char* const kDatabaseAPIFile;   // ":/directions/DatabaseAPI.csv"

// Registers the built-in lists (a static library's resources need it once); every reader and
// table calls it.
void initDirectionResources();
// A list file's non-empty lines (CR LF read as LF); false after a critical line when it cannot be opened.
bool readDirectionLines(const QString& path, QStringList& lines);

class Reader
{
public:
    virtual ~Reader();
    // Fills the list from the file: one entry per non-empty line, its second field when it has one.
    void read(const QString& path);
    // Copies the list into out.
    void lines(QStringList& out) const;

    // The same under the names the IDE plug-in uses.
    void Read(const QString& path) { read(path); }
    void getList(QStringList& out) const { lines(out); }

protected:
    QStringList m_lines;
};

// The display names of the database products.
class DatabaseListReader : public Reader
{
public:
    DatabaseListReader();
};

// The display names of the database client APIs.
class DatabaseAPIListReader : public Reader
{
public:
    DatabaseAPIListReader();
};

// Display name -> key of all three lists, with the direction names offered for a conversion.
class DirectionTable
{
public:
    DirectionTable() = default;
    // Reads the three built-in lists and sorts the names case-sensitively.
    void loadDirections();
    // Adds one list: every row's key under its display name; a row with extensions also offers
    // its name and keeps its extensions.
    void parseDirectionInfo(const QString& fileName);
    // The names of the database and application directions, sorted.
    const QStringList& directionNames() const { return m_names; }
    // The key a direction's display name passes to the migration program: the stored key of a
    // name holding "/" or "WSM" (empty when unknown), the display name itself otherwise.
    QString optionValue(const QString& displayName) const;
    // The stored key of a display name; empty when unknown.
    QString key(const QString& displayName) const { return m_values.value(displayName); }
    // A direction's file extensions as stored (without the dot; "*" for any); empty when unknown.
    QStringList directionExtensions(const QString& displayName) const
    {
        return m_extensions.value(displayName);
    }

private:
    QMap<QString, QString> m_values;
    QMap<QString, QStringList> m_extensions;
    QStringList m_names;
};
