// The find results view.
#include "FindScript.h"

#include "Find.h"
#include "FindDialog.h"
#include "Panel.h"
#include "PanelManager.h"
#include "RecentFolders.h"

#include <QAction>
#include <QClipboard>
#include <QDebug>
#include <QSet>
#include <QTreeWidget>

// Runs a file search from the dialog to the result rows, with the walking done on the Find thread.
// showFindDialog gathers the input and clears the tree; findCommandEvent sets up the worker and
// starts it. Hits come back as signals queued to this object's thread, where addFileItem makes
// rows, and the worker's finished() leads to the totals. One Find object serves all searches, so
// it has to be stopped and its connections renewed before each start.
FindScript::FindScript(QObject* parent) : QObject(parent), m_find(std::make_unique<Find>()) {}

FindScript::~FindScript()
{
    m_find->stopFindThread();
}

void FindScript::init(QTreeWidget* results, QAction* findAction, PanelManager* panelManager)
{
    results->setColumnCount(3);
    results->setHeaderLabels({tr("File name"), tr("Line"), tr("Text ")});
    // A click gives it the focus (never Tab), so Ctrl+C reaches its copy action.
    results->setFocusPolicy(Qt::ClickFocus);
    results->setSelectionMode(QAbstractItemView::ExtendedSelection);
    results->setRootIsDecorated(false);
    results->setColumnWidth(0, 500);
    m_results = results;
    m_panelManager = panelManager;
    connect(findAction, &QAction::triggered, this, &FindScript::showFindDialog);
}

bool FindScript::isSearching() const
{
    return m_find->isRunning();
}

void FindScript::showFindDialog()
{
    QString folder = m_panelManager->activePanel()->currentPath();
    RecentFolderStorage::instance()->addFolder(folder);
    FindDialog dialog;
    QString masks;
    QString text;
    int syntax = 0;
    bool matchCase = false;
    bool wholeWords = false;
    // The dialog is shown even while a search runs, but then its input is dropped: the running
    // search goes on and its rows stay.
    if (!dialog.execFind(masks, folder, text, syntax, matchCase, wholeWords) || m_find->isRunning())
        return;
    m_results->clear();
    emit showFindLog();
    findCommandEvent(masks, folder, text, syntax, matchCase, wholeWords);
}

void FindScript::findCommandEvent(const QString& masks, const QString& folder, const QString& text,
                                  int patternSyntax, bool matchCase, bool wholeWords)
{
    const QString fileMasks = extractMasks(masks);
    qDebug() << "******     Command find ****** ";
    qDebug() << fileMasks << folder << text << patternSyntax << matchCase;
    qDebug() << "****************************** ";
    // Without this, a second search would have two connections and add each hit twice. Done before
    // the stop, it also keeps the finished() of the search being stopped from writing totals.
    m_find->disconnect(this);
    m_find->stopFindThread();
    // The setters write plain members that the worker reads without a lock, so they may run only
    // after the stop above has waited for the thread.
    m_find->setMasks(fileMasks);
    m_find->setFolder(folder);
    m_find->setText(text);
    m_find->setPatternSyntax(patternSyntax);
    m_find->setCaseSensitive(matchCase);
    m_find->setWholeWords(wholeWords);
    // The worker emits from its own thread, so both slots are queued to this object's thread,
    // where widgets may be touched. The queue keeps the order: finished() arrives behind the last
    // hit.
    connect(m_find.get(), &Find::findFile, this, &FindScript::addFileItem);
    connect(m_find.get(), &QThread::finished, this, &FindScript::findFinishedSlot);
    emit turnWaitingMode(Qt::BusyCursor);
    m_find->startSearch();
}

void FindScript::stopFind()
{
    // The connections stay, so a stopped search still gets its totals, counted over the hits so
    // far.
    m_find->stopFindThread();
}

void FindScript::addFileItem(QString fileName, QString lineNumber, QString lineWithText)
{
    // Given the tree as parent, the row is appended to it and owned by it.
    auto* row = new QTreeWidgetItem(m_results);
    row->setText(0, fileName);
    row->setText(1, lineNumber);
    row->setText(2, lineWithText.trimmed());
}

void FindScript::findFinishedSlot()
{
    // A file has one row per matching line, so the set counts distinct paths: three hits in one
    // file and one in another give 4 lines and 2 files. It must be filled before the total rows
    // are added, or they would count as files.
    QSet<QString> files;
    for (int i = 0; i < m_results->topLevelItemCount(); ++i)
        files.insert(m_results->topLevelItem(i)->text(0));
    const int lines = m_find->foundCount();
    if (lines != -1)
        new QTreeWidgetItem(m_results, {tr("Total number of lines: %1").arg(lines)});
    new QTreeWidgetItem(m_results, {tr("Total number of files: %1").arg(files.size())});
    emit turnWaitingMode(Qt::ArrowCursor);
}

QString extractMasks(const QString& text)
{
    const int open = text.indexOf('(');
    // Searching from the opening parenthesis ignores a ")" before it. For "Src (*.h)" the
    // positions are 4 and 8, and mid(5, 3) gives "*.h". "()" gives an empty text, which Find takes
    // as no restriction.
    const int close = open < 0 ? -1 : text.indexOf(')', open);
    return close < 0 ? text : text.mid(open + 1, close - open - 1);
}

CopyToBuffer::CopyToBuffer(QTreeWidget* tree, QClipboard* clipboard, QObject* parent)
    : QObject(parent), m_tree(tree), m_clipboard(clipboard), m_copy(new QAction(tr("&Copy"), this))
{
    m_copy->setShortcut(QKeySequence("Ctrl+C"));
    // The shortcut acts only while the tree has the focus, and needs the action to be added to
    // that tree.
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    tree->addAction(m_copy);
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_copy, &QAction::triggered, this, &CopyToBuffer::copySelectedToBuffer);
}

void CopyToBuffer::copySelectedToBuffer()
{
    QString text;
    for (QTreeWidgetItem* row : m_tree->selectedItems())
        text += row->text(0) + " " + row->text(1) + " " + row->text(2) + "\n";
    // With no row selected this puts an empty text in place of what the clipboard held.
    m_clipboard->setText(text, QClipboard::Clipboard);
}
