// The secret store of a password.
#include "SecretStore.h"

#include <qt5keychain/keychain.h>

#include <QDebug>
#include <QEventLoop>

namespace
{

bool RunJob(QKeychain::Job& job, const QString& key)
{
    // The callers keep the job on the stack and read its result after this call, so it must not
    // delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Waits in a local event loop. Other events are handled meanwhile, so the caller's code may be
    // entered again.
    loop.exec();
    return job.error() == QKeychain::NoError;
}

} // namespace

QString SecretStore::read()
{
    if (m_inMemory)
        return m_memory;
    QKeychain::ReadPasswordJob job(m_service);
    if (RunJob(job, m_key))
    {
        m_answer = Answer::Yes;
        return job.textData();
    }
    // A missing entry still proves that a store answered.
    m_answer = job.error() == QKeychain::EntryNotFound ? Answer::Yes : Answer::No;
    if (m_answer == Answer::No)
        qDebug() << "SecretStore: no secret store:" << job.errorString();
    return QString();
}

bool SecretStore::available()
{
    // Asks the store only while nothing is known; read() and store() also settle the answer.
    if (m_answer == Answer::Unknown)
    {
        QKeychain::ReadPasswordJob job(m_service);
        const bool read = RunJob(job, m_key);
        m_answer = read || job.error() == QKeychain::EntryNotFound ? Answer::Yes : Answer::No;
    }
    return m_answer == Answer::Yes;
}

bool SecretStore::store(const QString& password)
{
    bool stored = false;
    if (password.isEmpty())
    {
        QKeychain::DeletePasswordJob job(m_service);
        // Deleting an entry that does not exist counts as success.
        stored = RunJob(job, m_key) || job.error() == QKeychain::EntryNotFound;
    }
    else
    {
        QKeychain::WritePasswordJob job(m_service);
        job.setTextData(password);
        stored = RunJob(job, m_key);
    }
    // When the store fails, the password is kept in memory and read() returns it from there until
    // a later store() succeeds.
    m_inMemory = !stored;
    m_memory = stored ? QString() : password;
    m_answer = stored ? Answer::Yes : Answer::No;
    return stored;
}
