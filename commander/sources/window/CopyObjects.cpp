// The copy command between the panels.
#include "CopyObjects.h"

#include "CopyDialog.h"
#include "FileOperations.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace
{

// Copies the chosen sources one after another into the target folder once the user has accepted
// the dialog. A failed or already existing entry is reported in a message box and the loop goes on
// with the next source; a stop ends the loop. The counters start afresh with each run, so they
// describe the last one.
const int kShownFailures = 20;

void showFailure(QWidget* parent, const QString& source, const FileOperations::CopyResult& result)
{
    QString text;
    if (result.exists)
        text = "File exist '" + source + "'";
    else
    {
        // With 23 failures the box lists the first 20 and ends with "... and 3 more", which keeps
        // its height bounded.
        text = QStringList(result.failed.mid(0, kShownFailures)).join("\n");
        if (result.failed.size() > kShownFailures)
            text += QObject::tr("\n... and %1 more").arg(result.failed.size() - kShownFailures);
    }
    QMessageBox box(QMessageBox::Warning, QObject::tr("Copy"), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

CopyObjects::CopyObjects(const QStringList& sources, const QString& target)
    : m_sources(sources), m_target(target)
{
}

bool CopyObjects::execute(QWidget* parent)
{
    m_copied = 0;
    m_stopped = false;
    if (m_sources.isEmpty())
        return false;
    // One source shows its full destination: "/a/x.sql" into "/b" gives "/b/x.sql". Several
    // sources show the folder alone. The copying below uses m_target, not this text.
    QString shown = m_target;
    if (m_sources.size() == 1)
    {
        qDebug() << "CopyObjects::Execute" << m_sources.first();
        if (!shown.endsWith('/'))
            shown += '/';
        shown += QFileInfo(m_sources.first()).fileName();
    }
    CopyDialog dialog(parent);
    if (!dialog.execCopy(QDir::toNativeSeparators(shown)))
        return false;
    for (const QString& source : m_sources)
    {
        const FileOperations::CopyResult result = FileOperations::copyEntry(source, m_target, m_shouldStop);
        // Added before the checks, so entries copied ahead of a failure or a stop still count.
        m_copied += result.copied;
        if (result.exists || !result.failed.isEmpty())
            showFailure(parent, source, result);
        if (result.stopped)
        {
            m_stopped = true;
            break;
        }
    }
    // True means that the copy was started; failures and a stop do not change it.
    return true;
}
