// The difference view over the two panels.
#include "FileDiff.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QToolBar>

namespace
{

// Drives one comparison of the two panels' selected files. setupActions() must run first, since
// the other slots use the actions and tool bar it makes. showDiffFiles() then opens both viewers,
// feeds their lines to a new comparator and marks the differences. step() moves one index for each
// side through the comparator's results, and updateSteps() turns those indexes into enabled or
// disabled buttons. close() ends the comparison from the tool bar, from a panel's signal or from
// the destructor.
Q_LOGGING_CATEGORY(diffTrace, "migrava.diff", QtWarningMsg)

QAction* makeAction(const QString& icon, const QString& text, QObject* parent)
{
    // Without the image the action shows its text.
    return QFile::exists(icon) ? new QAction(QIcon(icon), text, parent) : new QAction(text, parent);
}

} // namespace

FileDiff::FileDiff() = default;

FileDiff::~FileDiff()
{
    // With a panel already destroyed, panelsSet() is false and this returns without touching the
    // raw panel pointers.
    close();
}

// Call once: each call makes new actions and another tool bar.
void FileDiff::setupActions(QAction* compare, QMainWindow* window, ComparedPanel* left, ComparedPanel* right)
{
    compareAction = compare;
    mainWindow = window;
    leftPanel = left;
    rightPanel = right;
    leftObject = left ? left->panelObject() : nullptr;
    rightObject = right ? right->panelObject() : nullptr;
    nextAction = makeAction(QStringLiteral(":/images/arrow_down.png"), tr("Next diff"), this);
    prevAction = makeAction(QStringLiteral(":/images/arrow_up.png"), tr("Prev diff"), this);
    closeAction = new QAction(tr("Close"), this);
    diffOnlyAction = new QAction(tr("Show diff only"), this);
    diffOnlyAction->setCheckable(true);
    diffToolBar = new QToolBar(tr("Differences"), window);
    // QMainWindow::saveState() identifies tool bars by object name.
    diffToolBar->setObjectName(QStringLiteral("diffToolBar"));
    diffToolBar->addAction(nextAction);
    diffToolBar->addAction(prevAction);
    diffToolBar->addAction(diffOnlyAction);
    diffToolBar->addAction(closeAction);
    if (window)
        window->addToolBar(diffToolBar);
    diffToolBar->hide();
    if (compare)
        connect(compare, &QAction::triggered, this, &FileDiff::showDiffFiles);
    connect(nextAction, &QAction::triggered, this, &FileDiff::showNextDiff);
    connect(prevAction, &QAction::triggered, this, &FileDiff::showPrevDiff);
    // triggered() comes after a checkable action has toggled, so showDiffOnly() reads the new
    // state from isChecked().
    connect(diffOnlyAction, &QAction::triggered, this, &FileDiff::showDiffOnly);
}

// The panel pointers are raw, and the QPointers beside them turn null when the panel objects are
// destroyed, so testing both covers panels never set and panels gone.
bool FileDiff::panelsSet() const
{
    return leftPanel && rightPanel && leftObject && rightObject;
}

void FileDiff::showDiffFiles()
{
    if (!panelsSet())
        return;
    const QStringList left = leftPanel->selectedPaths();
    qCDebug(diffTrace) << left;
    const QStringList right = rightPanel->selectedPaths();
    if (left.isEmpty() || right.isEmpty())
        return;
    // This runs for every comparison; without UniqueConnection a second one would make a single
    // click call close() twice.
    connect(closeAction, &QAction::triggered, this, &FileDiff::close, Qt::UniqueConnection);
    // ComparedPanel is no QObject, so the signal is looked up by name at run time on the object
    // the panel hands out.
    for (QObject* panel : {leftObject.data(), rightObject.data()})
        connect(panel, SIGNAL(closeEditSignal()), this, SLOT(close()), Qt::UniqueConnection);
    if (compareAction)
        compareAction->setEnabled(false);
    diffToolBar->show();
    // A new comparison shows whole texts: saved texts of an earlier one would not belong to it.
    if (diffOnlyAction->isChecked())
    {
        const QSignalBlocker quiet(diffOnlyAction);
        diffOnlyAction->setChecked(false);
    }
    comparator = std::make_unique<FileComparator>();
    // Indexes belong to one comparator and restart with it; -1 stands before the first difference,
    // so the first Next lands on 0.
    leftIndex = -1;
    rightIndex = -1;
    leftPanel->viewSelectedFile();
    leftPanel->addLinesToComparator(comparator.get(), FileComparator::LEFT_PART);
    rightPanel->viewSelectedFile();
    rightPanel->addLinesToComparator(comparator.get(), FileComparator::RIGHT_PART);
    // Both sides must be fed before comparing, and the marks below need the result.
    comparator->compare();
    showPanelDiff(leftPanel, FileComparator::LEFT_PART);
    showPanelDiff(rightPanel, FileComparator::RIGHT_PART);
    updateSteps();
}

void FileDiff::showPanelDiff(ComparedPanel* panel, Part part)
{
    if (!comparator || !panel)
        return;
    const int lines = panel->editorLineCount();
    for (int line : comparator->diffLinesBelow(part, lines))
    {
        qCDebug(diffTrace) << "Diff" << line;
        panel->selectLine(line);
    }
}

void FileDiff::showNextDiff()
{
    step(1);
}

void FileDiff::showPrevDiff()
{
    step(-1);
}

// Both sides step together; a side at its first or last difference stays there.
void FileDiff::step(int by)
{
    if (!comparator || !panelsSet())
        return;
    const struct
    {
        ComparedPanel* panel;
        Part part;
        // A reference, so the loop updates leftIndex and rightIndex themselves.
        int& index;
    } sides[] = {{leftPanel, FileComparator::LEFT_PART, leftIndex},
                 {rightPanel, FileComparator::RIGHT_PART, rightIndex}};
    for (const auto& side : sides)
    {
        const int next = side.index + by;
        // With five differences left and two right, both at index 1, Next moves the left to 2
        // while the right stays, as 2 < 2 fails.
        if (next >= 0 && next < comparator->getDiffCount(side.part))
        {
            side.index = next;
            nextPanelDiff(side.panel, side.part, side.index);
        }
    }
    updateSteps();
}

void FileDiff::nextPanelDiff(ComparedPanel* panel, Part part, int& index)
{
    if (!comparator || !panel)
        return;
    const int count = comparator->getDiffCount(part);
    const int line = comparator->getDiff(part, index);
    // A line outside the viewer leaves the cursor alone; the index set by step() stays.
    if (line < 0 || line >= panel->editorLineCount())
        return;
    qCDebug(diffTrace) << "Diff" << line << "Index" << index << "Count diff" << count;
    panel->gotoLine(line);
}

// Next and Prev are enabled while either side can step that way.
void FileDiff::updateSteps()
{
    const int left = comparator ? comparator->getDiffCount(FileComparator::LEFT_PART) : 0;
    const int right = comparator ? comparator->getDiffCount(FileComparator::RIGHT_PART) : 0;
    // Without differences this is -1 + 1 < 0, false, so Next is disabled.
    nextAction->setEnabled(leftIndex + 1 < left || rightIndex + 1 < right);
    prevAction->setEnabled((leftIndex > 0 && left > 0) || (rightIndex > 0 && right > 0));
}

void FileDiff::showDiffOnly()
{
    if (!comparator || !panelsSet())
        return;
    if (!diffOnlyAction->isChecked())
    {
        leftPanel->setEditorText(leftSavedText);
        rightPanel->setEditorText(rightSavedText);
        showDiffFiles();
        return;
    }
    const struct
    {
        ComparedPanel* panel;
        Part part;
        QString& saved;
    } sides[] = {{leftPanel, FileComparator::LEFT_PART, leftSavedText},
                 {rightPanel, FileComparator::RIGHT_PART, rightSavedText}};
    for (const auto& side : sides)
    {
        // The whole text has to be saved before setEditorText() below replaces it.
        side.saved = side.panel->editorText();
        QString only;
        // The comparator's line numbers refer to the whole text, so the lines are gathered before
        // the viewer changes; no differences give an empty text.
        for (int line : comparator->diffLinesBelow(side.part, side.panel->editorLineCount()))
            only += side.panel->editorLine(line) + QLatin1Char('\n');
        side.panel->setEditorText(only);
    }
}

bool FileDiff::close()
{
    if (!panelsSet())
        return true;
    // Nothing below runs until both panels agree, so a refusal keeps the bar shown and the compare
    // action disabled.
    if (!leftPanel->closeEdit() || !rightPanel->closeEdit())
        return false;
    // The window owns the tool bar and may have deleted it already, which the QPointer shows as
    // null.
    if (diffToolBar)
        diffToolBar->hide();
    if (compareAction)
        compareAction->setEnabled(true);
    return true;
}
