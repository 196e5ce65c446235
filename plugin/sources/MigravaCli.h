// The runner of the migration program for one document: its option map, the conversion pair and the
// source file it converts, with the display names turned into the codes the program takes.
#pragma once

#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>

#include <memory>

class MigravaCliPrivate;

class MigravaCli : public QProcess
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
    // The collected output of the run, echoed command line included.
    QString standardOutput() const;
    void clearOutput();
    // The program's form of a direction's display name: its code when the name holds "/" or "WSM",
    // the name itself otherwise.
    QString commandLineName(const QString& displayName) const;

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
    std::unique_ptr<MigravaCliPrivate> d;
};
