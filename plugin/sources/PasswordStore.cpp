/*
 * Keeps one password under a fixed key in the desktop's secret store, reached through QtKeychain.
 * Reading and storing both hand a job to the same helper, which waits in a local event loop, so
 * callers see a plain synchronous call. When a store fails, the value stays in process memory, and
 * reads answer from there until a later store succeeds.
 */
#include "PasswordStore.h"

#include "PluginSettings.h"

#include <qt5keychain/keychain.h>

#include <QDebug>
#include <QEventLoop>

namespace
{

const char* const kPasswordKey = "Conversion//P";

// The value of the last store where the secret store did not answer.
QString& memoryPassword()
{
    static QString value;
    return value;
}

bool& memoryHolds()
{
    static bool holds = false;
    return holds;
}

bool runJob(QKeychain::Job& job)
{
    // The job lives on the caller's stack and is read after it finishes, so it must not delete
    // itself.
    job.setAutoDelete(false);
    job.setKey(QString::fromLatin1(kPasswordKey));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

} // namespace

QString readStoredPassword()
{
    if (memoryHolds())
        return memoryPassword();
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kPluginApplication));
    if (runJob(job))
        return job.textData();
    if (job.error() != QKeychain::EntryNotFound)
        qDebug() << "readStoredPassword: no secret store:" << job.errorString();
    return QString();
}

void storePassword(const QString& password)
{
    bool stored = false;
    if (password.isEmpty())
    {
        QKeychain::DeletePasswordJob job(QString::fromLatin1(kPluginApplication));
        stored = runJob(job) || job.error() == QKeychain::EntryNotFound;
    }
    else
    {
        QKeychain::WritePasswordJob job(QString::fromLatin1(kPluginApplication));
        job.setTextData(password);
        stored = runJob(job);
    }
    memoryHolds() = !stored;
    memoryPassword() = stored ? QString() : password;
}
