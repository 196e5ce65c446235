// The migration program's command as a windowed program starts it: one argument per option, the
// passwords in the child's environment only, and the command line as the output shows it, each
// password masked.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class ChildProcess;

class MigravaInvocation
{
public:
    // shownProgram: how the shown line names the program (the path itself when empty).
    explicit MigravaInvocation(const QString& program, const QString& shownProgram = QString());

    // One argument, shown as it is or as `shown`.
    void add(const QString& argument, const QString& shown = QString());
    // A password parameter ("/P", "/P2", "/TP", any letter case): its value goes into the
    // environment and the line shows the mask, or nothing after "=" for an empty value (the mask
    // would claim one was given). False, and nothing added, for another parameter.
    bool addPassword(const QString& name, const QString& value);
    // One "/NAME=value" item of an options text: a password goes to the environment, anything else
    // is an argument of its own.
    void addItem(const QString& item);
    // Each item of an options text, split as the program's parser splits it.
    void addOptionsText(const QString& text);
    // A side's database API and database under the keys the program reads ("/SOURCE_API=",
    // "/SOURCE_DB=", "/TARGET_API=", "/TARGET_DB="), each only when given.
    void addApiAndDatabase(bool isSource, const QString& api, const QString& database);

    const QString& program() const { return m_program; }
    const QStringList& arguments() const { return m_arguments; }
    // The variables that carry the passwords; a variable given twice keeps its first value.
    const QList<QPair<QString, QString>>& environment() const { return m_environment; }
    // The command line as the output and the log show it.
    QString echo() const;
    // Gives the process the password variables, and no other extra variable, for its next start.
    void applyEnvironment(ChildProcess& process) const;

    // The keys of a side's database API and database.
    static QString apiKey(bool isSource);
    static QString databaseKey(bool isSource);

private:
    QString m_program;
    QString m_shownProgram;
    QStringList m_arguments;
    QStringList m_shown;
    QList<QPair<QString, QString>> m_environment;
};
