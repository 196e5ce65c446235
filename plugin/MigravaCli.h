// The runner of the migration program for one document: its option map, the conversion pair and the
// source file it converts, with the display names turned into the codes the program takes. The
// program is "Migrava" beside the plug-in, started in a process group of its own; passwords reach it
// only through its environment.
#pragma once

#include "ChildProcess.h"
#include "ConversionError.h"
#include "ConversionOutput.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class MigravaCliPrivate;

class MigravaCli : public ChildProcess
{
    Q_OBJECT
public:
    explicit MigravaCli(QObject* parent = nullptr);
    ~MigravaCli() override;

    // (value of "/SOURCE=", value of "/TARGET="), empty for a missing key.
    QPair<QString, QString> conversion() const;
    void setOption(const QString& key, const QString& value);
    QString option(const QString& key) const;
    bool hasOption(const QString& key) const;
    // "/F=" with native separators.
    void setSourceFile(const QString& path);
    // Takes the perspective's connection and migration choices.
    void setMigrationOptions(const QMap<QString, QString>& options);
    // Starts a run writing into the folder of outputPath (the Target folder when empty).
    void start(const QString& outputPath);
    // Asks the running program to stop; the question follows when it has not ended 3 s later.
    void stop();
    // SIGSTOP (true) or SIGCONT to this run's group; false when no run is going.
    bool suspend(bool on);
    // The collected output of the run, echoed command line included.
    QString standardOutput() const;
    // The length of the output's part that no later output changes, and the output from offset
    // (at most that length) on: a view appends instead of taking the whole text each time.
    int fixedOutputLength() const;
    QString standardOutputFrom(int offset) const;
    // Takes bytes as if the program had written them.
    void feedOutput(const QByteArray& bytes);
    QList<ConversionError> errors() const;
    void clearOutput();
    // Adds a note to the output, as if the program had written it.
    void appendOutput(const QString& text);
    // The program's form of a direction's display name: its code when the name holds "/" or "WSM",
    // the name itself otherwise.
    QString commandLineName(const QString& displayName) const;

    // The arguments of a run as the options stand, with the variables that carry the passwords,
    // and the command line as the output shows it.
    struct Invocation
    {
        QStringList arguments;
        QList<QPair<QString, QString>> environment;
        QString echo;
    };
    Invocation invocation() const;
    QString programPath() const;
    // The folder holding "Migrava" (the plug-in's own by default).
    void setProgramFolder(const QString& folder);

signals:
    void ShowTerminateDialog();
    void conversionChanged();
    void standardOutputChanged();
    void errorsChanged();
    void checkSelection();

public slots:
    void Terminate();
    // Each side's API and database by display name; an empty value removes its key.
    void setConversionOption(const QString& api, const QString& db, bool isSource);
    // Stores both names and signals conversionChanged when either differs.
    void setConversion(const QPair<QString, QString>& conversion);
    void readStandardOutput();

private:
    void publishOutput();
    std::unique_ptr<MigravaCliPrivate> d;
};
