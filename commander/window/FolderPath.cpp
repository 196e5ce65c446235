// The folder path memory.
#include "FolderPath.h"

#include <QDir>
#include <QSettings>

namespace
{

// The settings key of a drive: the drive without its "/"; the root drive "/" has "root", since an
// empty key cannot be stored.
QString DriveKey(const QString& drive)
{
    // "C:/" becomes "C:", and "/" becomes empty and then "root"; KeyDrive turns both back.
    QString key = drive;
    if (key.endsWith('/'))
        key.chop(1);
    return key.isEmpty() ? QStringLiteral("root") : key;
}

QString KeyDrive(const QString& key)
{
    return key == "root" ? QStringLiteral("/") : key + "/";
}

} // namespace

// Appends to out, so the caller passes an empty string. The first name is the drive: an empty
// first name gives "/", and with "home" after it "/home/".
void FolderPath::path(QString& out) const
{
    for (const QString& name : m_names)
        out += name + "/";
}

void FolderPath::enter(const QString& name)
{
    m_names.append(name);
    remember();
}

void FolderPath::up(QString& out)
{
    // The drive itself is not taken off; at the top out stays as it was.
    if (m_names.size() <= 1)
        return;
    out = m_names.takeLast();
    remember();
}

// Unlike up(), this can take the drive too and leaves the remembered folder of the drive alone.
void FolderPath::takeLast(QString& out)
{
    if (!m_names.isEmpty())
        out = m_names.takeLast();
}

void FolderPath::setPath(const QString& path)
{
    clear();
    parse(path);
}

void FolderPath::parse(const QString& path)
{
    int i = path.indexOf('/');
    if (i < 0)
        return;
    // A name counts only up to a "/", so the path has to end with one: "C:/a/b/" gives "C:", "a"
    // and "b", while "C:/a/b" loses "b".
    m_names.append(path.left(i));
    for (int j = path.indexOf('/', i + 1); j >= 0; j = path.indexOf('/', i + 1))
    {
        m_names.append(path.mid(i + 1, j - i - 1));
        i = j;
    }
}

void FolderPath::splitDrive(const QString& path, QString& drive, QString& rest)
{
    const int i = path.indexOf('/');
    if (i < 0)
        return;
    // "C:/a/b/" splits into "C:/" and "a/b/". Without a "/" both outputs stay untouched.
    drive = path.left(i + 1);
    rest = path.mid(i + 1);
    if (rest == "/")
        rest.clear();
}

void FolderPath::remember()
{
    QString p;
    path(p);
    if (p.isEmpty())
        return;
    QString drive;
    QString rest;
    splitDrive(p, drive, rest);
    // At the top of a drive the entry is removed, so pathForDrive then returns the bare drive.
    if (!rest.isEmpty())
        m_drives[drive] = rest;
    else
        m_drives.remove(drive);
}

void FolderPath::pathForDrive(const QString& drive, QString& out) const
{
    out = drive + m_drives.value(drive);
}

void FolderPath::readSettings(QSettings& settings, const QString& group)
{
    settings.beginGroup(group);
    for (const QString& key : settings.childKeys())
    {
        const QString drive = KeyDrive(key);
        QString rest = settings.value(key).toString();
        // A remembered folder that no longer exists is dropped, and the drive opens at its top.
        if (!QDir(drive + rest).exists())
            rest.clear();
        if (group.isEmpty())
            continue;
        if (rest.isEmpty())
            m_drives.remove(drive);
        else
            m_drives[drive] = rest;
    }
    settings.endGroup();
}

void FolderPath::writeSettings(QSettings& settings, const QString& group) const
{
    settings.beginGroup(group);
    // An empty key removes everything in the current group, so drives no longer in the map do not
    // come back at the next read.
    settings.remove("");
    settings.endGroup();
    settings.beginGroup(group);
    for (auto it = m_drives.begin(); it != m_drives.end(); ++it)
        settings.setValue(DriveKey(it.key()), it.value());
    // The group stays, so a panel left at the root comes back there and not at the home folder.
    if (!m_drives.contains("/"))
        settings.setValue(DriveKey("/"), QString());
    settings.endGroup();
}
