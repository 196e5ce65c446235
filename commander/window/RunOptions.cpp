// The options of a conversion run.
#include "RunOptions.h"

#include <QSettings>

namespace
{

// Builds the option text of a run from the map and moves the map to and from an open settings
// group. Reading takes these keys and a stored "/P"; writing stores what the map holds except
// "/P". The map iterates in key order, which fixes the order of the options in the text.
const char* const kStoredKeys[] = {"/D", "/U", "SD", "FD", "SDC", "/PRJF=", "/INI=", "/TBLDDL=", " "};

// As the option splitter reads it back: inner double quotes doubled.
QString Quoted(QString value)
{
    // For example, a"b becomes "a""b" with the outer quotes.
    value.replace('"', "\"\"");
    return '"' + value + '"';
}

} // namespace

QString composeOptionText(const QString& command, const RunOptionMap& options, const QString& defaultIni,
                          const QString& extra)
{
    QString text = command;
    const bool dataSource = !options.value("/D").isEmpty();
    for (auto it = options.begin(); it != options.end(); ++it)
    {
        const QString& key = it.key();
        // These entries are kept in the settings but have no place in the option text.
        if (key == "SD" || key == "FD" || key == "SDC")
            continue;
        if (key == "/D" || key == "/U" || key == "/P")
        {
            // An empty user or password is still written, as in /P="", once a data source is set.
            if (dataSource)
                text += " " + key + "=" + Quoted(it.value());
        }
        else if (key == "/PRJF=" || key == "/INI=" || key == "/TBLDDL=")
            text += " " + key + (it.value().isEmpty() ? QString() : Quoted(it.value()));
        else if (key == " ")
            text += " " + it.value();
    }
    // Presence counts, not content: an empty "/INI=" entry also keeps the default away.
    if (!options.contains("/INI=") && !defaultIni.isEmpty())
        text += " /INI=" + Quoted(defaultIni);
    if (!extra.isEmpty())
        text += " " + extra;
    return text;
}

void readRunOptions(QSettings& settings, RunOptionMap& options)
{
    // A key missing from the settings leaves the map's entry as it was.
    for (const char* key : kStoredKeys)
    {
        if (settings.contains(key))
            options.insert(key, settings.value(key).toString());
    }
    // A password left in the file by an older version goes at the next save.
    if (settings.contains("/P"))
        options.insert("/P", settings.value("/P").toString());
}

void writeRunOptions(QSettings& settings, const RunOptionMap& options)
{
    for (auto it = options.begin(); it != options.end(); ++it)
    {
        if (it.key() != "/P")
            settings.setValue(it.key(), it.value());
    }
    settings.remove("/P");
    // The loop has just stored the empty value; removing it keeps a bare /TBLDDL= out of the text
    // after the next read.
    if (options.value("/TBLDDL=").isEmpty())
        settings.remove("/TBLDDL=");
}
