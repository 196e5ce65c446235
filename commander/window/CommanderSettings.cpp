// The commander's settings store and its small helpers.
#include "CommanderSettings.h"

#include "MVECommandLine.h"
#include "MVVersion.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace
{

// Opens the commander's persistent settings and turns small pieces of user input into the text
// kept there. Single keys are read and written inside one fixed group, on whichever settings
// object the caller passes. A combo box's history travels as one ";"-separated string that one
// helper builds and another splits back into items. Command text can be stripped of its password
// options.
const char* const kOrganization = "Corvane Systems Ltd./Migrava 6.0/Qt Tools";
const char* const kApplication = "Migrava Commander";
const char* const kMainWindowGroup = "Main Window";
const int kHistoryItems = 15;

// The name is trimmed and upper-cased first, so "/p2" counts as "/P2".
bool IsPasswordOption(const std::string& item)
{
    QString name = QString::fromStdString(ParameterItemName(item)).trimmed().toUpper();
    return name == "/P" || name == "/P2" || name == "/TP";
}

} // namespace

std::unique_ptr<QSettings> openCommanderSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganization,
                                       kApplication);
}

QSettings& commanderSettings()
{
    static std::unique_ptr<QSettings> settings = openCommanderSettings();
    return *settings;
}

QVariant mainWindowValue(QSettings& settings, const QString& key, const QVariant& fallback)
{
    // Each beginGroup needs its endGroup: the shared settings object would otherwise stay inside
    // the group for later callers.
    settings.beginGroup(kMainWindowGroup);
    QVariant value = settings.value(key, fallback);
    settings.endGroup();
    return value;
}

void setMainWindowValue(QSettings& settings, const QString& key, const QVariant& value)
{
    settings.beginGroup(kMainWindowGroup);
    settings.setValue(key, value);
    settings.endGroup();
}

void comboText(const QComboBox* combo, QString& out)
{
    out = combo->lineEdit() != nullptr ? combo->lineEdit()->text() : combo->currentText();
}

// Adds to out without clearing it. With the current text "b" and the items "a" and "b", an empty
// out becomes ";b;a". Duplicates count towards the 15 items looked at.
void comboHistory(const QComboBox* combo, QString& out)
{
    QString current;
    comboText(combo, current);
    QStringList list{current.trimmed()};
    const int count = std::min(combo->count(), kHistoryItems);
    for (int i = 0; i < count; ++i)
    {
        const QString item = combo->itemText(i).trimmed();
        if (!list.contains(item))
            list.append(item);
    }
    for (const QString& entry : list)
        out += ";" + entry;
}

void fillComboHistory(QComboBox* combo, const QString& text)
{
    combo->addItems(text.split(';', Qt::SkipEmptyParts));
}

QString withoutPasswords(const QString& commandText)
{
    // Text without a "/" comes back untouched; other text is split and rejoined with single
    // blanks.
    if (!commandText.contains('/'))
        return commandText;
    QStringList kept;
    for (const std::string& item : SplitParametersLine(commandText.toStdString()))
    {
        if (!IsPasswordOption(item))
            kept.append(QString::fromStdString(item).trimmed());
    }
    return kept.join(' ');
}

bool readFileVersion(int& major, int& minor, int& third, int& build)
{
    major = MV_VERSION_MAJOR;
    minor = MV_VERSION_MINOR;
    third = MV_VERSION_PATCH;
    build = MV_VERSION_BUILD;
    return true;
}
