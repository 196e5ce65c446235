// A panel's current folder as a list of names from the drive down, with the folder last visited
// on every drive. Paths use "/" and end with "/"; the one drive here is "/", whose name is empty.
#pragma once

#include <QMap>
#include <QString>
#include <QVector>

class QSettings;

class FolderPath
{
public:
    // Appends the text form (every name followed by "/") to out.
    void path(QString& out) const;
    void enter(const QString& name);
    // Leaves the last folder (its name into out); with only the drive held nothing happens.
    void up(QString& out);
    void takeLast(QString& out);
    void clear() { m_names.clear(); }
    void setPath(const QString& path);
    void parse(const QString& path);
    static void splitDrive(const QString& path, QString& drive, QString& rest);
    void remember();
    // out = drive followed by the folder last used on it.
    void pathForDrive(const QString& drive, QString& out) const;
    // The memory in a group: one key per drive ("root" for "/"), value the rest of the path;
    // a folder that no longer exists is read as the drive's root.
    void readSettings(QSettings& settings, const QString& group);
    void writeSettings(QSettings& settings, const QString& group) const;

    int size() const { return m_names.size(); }
    const QMap<QString, QString>& drives() const { return m_drives; }

private:
    QVector<QString> m_names;
    QMap<QString, QString> m_drives;
};
