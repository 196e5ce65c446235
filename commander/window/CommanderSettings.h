// The commander's settings store and its small helpers: the store itself, one key of the group
// "Main Window", the text form of a combo box's history and the program's version numbers.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class QComboBox;

// A fresh settings object on the commander's store ($XDG_CONFIG_HOME/Corvane Systems Ltd./
// Migrava 6.0/Qt Tools/Migrava Commander.conf).
std::unique_ptr<QSettings> openCommanderSettings();
// The process-wide settings object on the same store, made on first use.
QSettings& commanderSettings();
QVariant mainWindowValue(QSettings& settings, const QString& key, const QVariant& fallback = QVariant());
void setMainWindowValue(QSettings& settings, const QString& key, const QVariant& value);

// out = the combo's line-editor text.
void comboText(const QComboBox* combo, QString& out);
// Appends ";" + entry for the trimmed current text and the first 15 distinct items.
void comboHistory(const QComboBox* combo, QString& out);
// Appends the non-empty ";"-separated parts of text as items after the present ones.
void fillComboHistory(QComboBox* combo, const QString& text);
// The command text without its password options (/P, /P2, /TP), fit to be stored.
QString withoutPasswords(const QString& commandText);

// The build's version numbers; false and all zeros when unknown.
bool readFileVersion(int& major, int& minor, int& third, int& build);
