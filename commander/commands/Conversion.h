// The conversion command: runs the migration program over a list of script files with the
// chosen directions, collects its output for the output view and turns its parse errors into
// records. Passwords reach the program through its environment only.
#pragma once

#include "ChildProcess.h"
#include "Command.h"
#include "ConversionError.h"
#include "ConversionOutput.h"
#include "DirectionLists.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class StopConversion;

class Conversion : public ChildProcess, public Command
{
    Q_OBJECT
public:
    explicit Conversion(QObject* parent = nullptr);
    ~Conversion() override;

    void setFiles(const QStringList& files);
    void setExtraOptions(const QString& options) { m_extraOptions = options; }
    void setSourceFolder(const QString& folder) { m_sourceFolder = folder; }
    void setTargetFolder(const QString& folder) { m_targetFolder = folder; }
    void setRunFolder(const QString& folder) { m_runFolder = folder; }
    // Lines the next run's output shows after the command line (files left out by the caller).
    void setNotes(const QStringList& lines) { m_notes = lines; }
    // A line added to the output of the latest run (after it, about its results).
    void appendNote(const QString& line) { show("\n" + line); }
    // The file extensions of a direction's converted files ("XML": xml).
    QStringList directionExtensions(const QString& displayName) const
    {
        return m_directions.directionExtensions(displayName);
    }
    // The names offered in the direction boxes, sorted.
    void directionNames(QStringList& out) const { out = m_directions.directionNames(); }
    QByteArray standardOutput() const
    {
        const std::string text = m_output.text();
        return QByteArray(text.data(), static_cast<int>(text.size()));
    }
    // The output as read so far, for a reader that takes only what changed.
    const ConversionOutput& output() const { return m_output; }
    QList<ConversionError> errors() const { return m_errors; }
    // Starts a run (the caller asks isConversionRunning first).
    void execute() override;
    // Asks the running program to stop.
    void stop();

    // The value passed for a direction's display name (its key for "NonStop SQL/MX", "Progress WSM").
    QString optionValue(const QString& displayName) const { return m_directions.optionValue(displayName); }
    // A run option as set ("/SOURCE=" holds the source direction's display name, "/SOURCE_API="
    // the chosen API).
    QString runOption(const QString& key) const { return m_runOptions.value(key); }
    // The folder holding the migration program (the commander's own by default).
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    QString programPath() const { return m_programFolder + "/Migrava"; }
    StopConversion* stopper() const { return m_stopper; }

signals:
    void showTerminateDialog();
    void standardOutputChanged();
    void errorsChanged();

public slots:
    void terminate();
    void readStandardOutput();
    void setSourceConversion(const QString& sourceConversion);
    void setTargetConversion(const QString& targetConversion);
    void setSourceConversionOption(const QString& api, const QString& db);
    void setTargetConversionOption(const QString& api, const QString& db);
    void setOutputDir(const QString& outputDir) { m_outputDir = outputDir; }

private:
    void start();
    QString fileListArgument();
    QString tablesDdlPath(QStringList& extraItems) const;
    QString prepareTablesDdl(const QString& path) const;
    void setOption(const QString& key, const QString& value);
    void show(const QString& text);
    void publishOutput();
    void publishErrors();

    DirectionTable m_directions;
    QMap<QString, QString> m_runOptions;
    QList<ConversionError> m_errors;
    QString m_sourceFolder;
    QString m_targetFolder;
    QString m_fileList;
    QStringList m_leftOut; // paths that cannot travel in a list
    QStringList m_notes;
    QString m_outputDir;
    QString m_programFolder;
    QString m_runFolder;
    QString m_extraOptions;
    StopConversion* m_stopper = nullptr;
    ConversionOutput m_output;
};
