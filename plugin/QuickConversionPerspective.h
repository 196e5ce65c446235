// The Quick Conversion perspective: Run, Stop and the conversion panel on the tool bar, the menus
// Conversion and Options, the docked "Raw Migrava Log" and "Task List"; every file it opens becomes a
// QuickConversionWidget. Connection, migration and encoding choices are kept in the plug-in's
// settings, the password in the secret store.
#pragma once

#include "qmdiPerspective.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class MigravaCli;
class QAction;
class QuickConversionPerspectivePrivate;
class QuickConversionWidget;

class QuickConversionPerspective : public mvhost::qmdiPerspective
{
    Q_OBJECT
public:
    QuickConversionPerspective();
    ~QuickConversionPerspective() override;

    QIcon icon() const override;
    QString title() const override;
    int rating(const QString& file) const override;
    mvhost::qmdiClient* open(const QString& file) override;
    bool accepts(const QString& file) const override;
    mvhost::qmdiClient* createEmptyClient(mvhost::qmdiClientFactory* factory) override;
    void setMainWindow(mvhost::qmdiMainWindow* window) override;

    // Opens a new pattern's source test file and makes (source, target) the panel's pair.
    void openPatternTest(const QString& file, const QString& source, const QString& target);

    QMap<QString, QString> conversionOptions;
    QString sourceEncoding;
    QString targetEncoding;
    QString patternDirTemplate;
    QString sourceTestDirTemplate;
    QString targetTestDirTemplate;
    // The target test file the next opened document takes; empty otherwise.
    QString newTargetTestPath;

public slots:
    void startConversion();
    void stopConversion();
    void updateUi();
    void conversionChanged(const QPair<QString, QString>& value);
    void openUrl(const QUrl& url);
    void finishedSlot();
    void createNewPatternFromPerspective();
    void openOptionsFromPerspective();
    void connectionOptions();
    void migrationOptions();
    void showEncodingOptions();

public:
    // One entry of the connection and migration options; empty when unset.
    Q_INVOKABLE QString conversionOption(const QString& key) const { return conversionOptions.value(key); }

private:
    void setDefaultTemplates();
    void loadSettings();
    void saveSettings();
    // The first extension of the panel's current source; empty when it has none.
    QString currentExtension() const;
    QuickConversionWidget* activeDocument() const;
    // The save question before a run of a modified document; true to go on.
    bool askToSaveBeforeRun(const QString& message);
    bool askToDiscardBeforeEncoding(const QString& message);
    void passConversionOption(MigravaCli& cli, bool isSource);
    // The tables DDL file of the next run: the chosen one, else "tables_ddl.sql" beside the source.
    QString tablesDdlFile();
    // Gives the runner the file, re-encoded into the system encoding in the run's folder when needed.
    void passTablesDdlFile(const QString& path);
    // The raw log and task list follow the active runner's output and errors as they grow.
    void showOutput(MigravaCli* cli);
    void showTasks(MigravaCli* cli);
    // The pause icon while a run goes on unpaused, else the start icon, on both Run actions.
    void setRunIcons(bool running);
    // The connection dialog with a note under the password; true when accepted.
    bool runConnectionDialog(const QString& note);
    // Before a run: a password given in an earlier session that no secret store kept is asked for
    // again; false when the user cancels.
    bool askForPasswordNotKept();

    std::unique_ptr<QuickConversionPerspectivePrivate> parts;
    bool notPaused = true;
    QAction* connectionAction;
    QAction* migrationAction;
    QAction* encodingAction;
    QAction* menuRunAction;
    QAction* menuStopAction;
    // The last session's password was kept only for that session and is gone.
    bool passwordNotKept = false;
};
