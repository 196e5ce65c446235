// The copy command between the panels.
#include "CopyObjects.h"

#include "CopyDialog.h"
#include "FileOperations.h"
#include "ResponsiveRun.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <atomic>

namespace
{

// Confirms a copy with one dialog, then copies the sources one after another and reports how it
// went. execute drives the loop and copyOne does the file work through runWhileResponsive, with
// m_begun carrying the entry count from one source to the next. Failures of a source are shown
// before the next one starts; only a stop ends the loop early.
const int kShownFailures = 20;

void showFailure(QWidget* parent, const QString& source, const FileOperations::CopyResult& result)
{
    QString text;
    if (result.exists)
        text = "File exist '" + source + "'";
    else
    {
        // With 25 failures the box lists the first 20 and adds "... and 5 more".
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
    m_begun = 0;
    if (m_sources.isEmpty())
        return false;
    // One source is shown with its full destination: "/a/x.txt" into "/b" gives "/b/x.txt".
    // Several sources show just the folder.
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
    if (m_waiting)
        m_waiting(true);
    QStringList whole;
    QString partly;
    for (const QString& source : m_sources)
    {
        const FileOperations::CopyResult result = copyOne(source);
        // Added before the failures are looked at, so the entries of a folder that went through
        // count even when others in it failed.
        m_copied += result.copied;
        if (result.exists || !result.failed.isEmpty())
            showFailure(parent, source, result);
        if (result.stopped)
        {
            m_stopped = true;
            // A source stopped before its first entry was copied is left out of the summary.
            if (result.copied > 0)
                partly = source;
            break;
        }
        if (result.ok())
            whole << source;
    }
    if (m_waiting)
        m_waiting(false);
    if (m_stopped)
    {
        QString text = QObject::tr("The copy was stopped after %1 entries.").arg(m_copied);
        if (!whole.isEmpty())
            text += "\n" + QObject::tr("Copied: %1").arg(whole.join(", "));
        if (!partly.isEmpty())
            text += "\n" + QObject::tr("Copied in part: %1").arg(partly);
        QMessageBox box(QMessageBox::Information, QObject::tr("Copy"), text, QMessageBox::Ok, parent);
        box.exec();
    }
    return true;
}

FileOperations::CopyResult CopyObjects::copyOne(const QString& source)
{
    // Starts at the count of the earlier sources, so after 10 entries the next source reports from
    // 11. It is atomic because the copying thread raises it while tick reads it.
    std::atomic_int begun{m_begun};
    const auto shouldStop = [&]
    {
        // The copy asks this before each entry, so counting the questions gives the progress, even
        // when no stop check is set.
        ++begun;
        return m_shouldStop && m_shouldStop();
    };
    FileOperations::CopyResult result;
    std::function<void()> tick;
    if (m_progress)
        tick = [&] { m_progress(begun.load()); };
    runWhileResponsive([&] { result = FileOperations::copyEntry(source, m_target, shouldStop); }, tick);
    m_begun = begun.load();
    // Reports the final count, which the last tick may have missed.
    if (m_progress)
        m_progress(m_begun);
    return result;
}
