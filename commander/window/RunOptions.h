// The options of a conversion run kept by the main window: the map the option dialogs fill, the
// option text made of it for each run, and its place in the settings.
#pragma once

#include <QMap>
#include <QString>

class QSettings;

// Keys: " " (additional options), "/D", "/INI=", "/P", "/PRJF=", "/TBLDDL=", "/U", "FD", "SD", "SDC".
using RunOptionMap = QMap<QString, QString>;

// The command text followed by the map's options in map order ("/D", "/U", "/P" only with a data
// source), then the default INI file when the map names none and defaultIni is not empty, then extra.
QString composeOptionText(const QString& command, const RunOptionMap& options, const QString& defaultIni,
                          const QString& extra);
// The stored keys of the open settings group; the password is never stored there.
void readRunOptions(QSettings& settings, RunOptionMap& options);
void writeRunOptions(QSettings& settings, const RunOptionMap& options);
