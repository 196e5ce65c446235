// The comparison view over two editors.
#include "FileDiff.h"

#include "QEditor.h"
#include "qmdiActionGroup.h"

#include <QAction>
#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QLoggingCategory>

namespace
{

// The threshold is warning, so the qCDebug trace in NextDiffInPanel stays silent until a logging
// rule turns on debug output for "migrava.diff".
Q_LOGGING_CATEGORY(diffTrace, "migrava.diff", QtWarningMsg)

// The bundle's image, or none where the program carries no such resource (the action shows its text).
QIcon bundleIcon(const QString& path)
{
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

FileDiff::FileDiff() = default;

FileDiff::~FileDiff() = default;

// The four slots hang on triggered, which fires when the user picks an action but not on
// setChecked(). Code that changes a check mark itself must therefore call the slot as well, as
// ShowDifferenFiles does. Stepping and "Show only Diff" start disabled because there is no
// comparison yet. Without a group the actions still exist and are reachable through the accessors.
void FileDiff::Init(mvhost::qmdiActionGroup* group, QCodeEdit* left, QCodeEdit* right)
{
    actionGroup = group;
    leftEdit = left;
    rightEdit = right;
    // The view keeps the actions as its children, so that they go with it whatever the group does.
    showDiffAction = new QAction(tr("Show diff"), this);
    showDiffAction->setCheckable(true);
    showOnlyDiffAction = new QAction(tr("Show only Diff"), this);
    showOnlyDiffAction->setCheckable(true);
    showOnlyDiffAction->setEnabled(false);
    nextAction = new QAction(bundleIcon(QStringLiteral(":/images/arrow_down.png")), tr("Next diff"), this);
    nextAction->setEnabled(false);
    prevAction = new QAction(bundleIcon(QStringLiteral(":/images/arrow_up.png")), tr("Prev diff"), this);
    prevAction->setEnabled(false);
    connect(showDiffAction, &QAction::triggered, this, &FileDiff::ShowDifferenFiles);
    connect(showOnlyDiffAction, &QAction::triggered, this, &FileDiff::ShowOnlyDiff);
    connect(nextAction, &QAction::triggered, this, &FileDiff::NextDiff);
    connect(prevAction, &QAction::triggered, this, &FileDiff::PrevDiff);
    if (group)
    {
        group->addSeparator();
        group->addAction(showDiffAction);
        group->addAction(nextAction);
        group->addAction(prevAction);
        group->addAction(showOnlyDiffAction);
    }
}

// Every pointer other than the left editor counts as the right side, so callers pass one of the
// two editors given to Init.
FileDiff::Part FileDiff::sideOf(const QCodeEdit* edit) const
{
    return edit == leftEdit ? FileComparator::Left : FileComparator::Right;
}

// Lines go in with their zero-based editor index, the same numbering that getDiff's results are
// later used with in SelectLine and setCursorPosition.
void FileDiff::AddEditorLines(FileComparator* comparator, QEditor* editor, Part part)
{
    const int count = editor->GetLineCount();
    for (int i = 0; i < count; ++i)
        comparator->addLine(editor->text(i), i, part);
}

// The check mark has already changed when this slot runs, so isChecked() is the state wanted now:
// checked compares afresh, unchecked takes everything back. The editors are held by QPointer and
// read as null once destroyed, hence the test on entry.
void FileDiff::ShowDifferenFiles()
{
    if (!leftEdit || !rightEdit)
        return;
    if (!showDiffAction->isChecked())
    {
        if (showOnlyDiffAction->isChecked())
        {
            // The mark is cleared before the call so that ShowOnlyDiff takes its restoring branch
            // and puts the full texts back. That branch calls this method again, which finds both
            // marks off and goes straight to ResetDiff, so the recursion ends after one level.
            showOnlyDiffAction->setChecked(false);
            ShowOnlyDiff();
        }
        ResetDiff();
        return;
    }
    // Position -1 stands before the first difference: the first NextDiff raises it to 0.
    leftPos = -1;
    rightPos = -1;
    comparator = std::make_unique<FileComparator>();
    AddEditorLines(comparator.get(), leftEdit->editor(), FileComparator::Left);
    AddEditorLines(comparator.get(), rightEdit->editor(), FileComparator::Right);
    comparator->compare();
    if (comparator->getDiffCount(FileComparator::Left) > 0 ||
        comparator->getDiffCount(FileComparator::Right) > 0)
    {
        nextAction->setEnabled(true);
        prevAction->setEnabled(true);
        showOnlyDiffAction->setEnabled(true);
        ShowPanelDiff(leftEdit, FileComparator::Left);
        ShowPanelDiff(rightEdit, FileComparator::Right);
    }
    else
    {
        nextAction->setEnabled(true);
        prevAction->setEnabled(false);
    }
}

void FileDiff::ShowPanelDiff(QCodeEdit* edit, Part part)
{
    if (!comparator || !edit)
        return;
    const int count = comparator->getDiffCount(part);
    for (int position = 0; position < count; ++position)
    {
        const int line = comparator->getDiff(part, position);
        if (line >= 0)
            edit->editor()->SelectLine(line);
    }
}

void FileDiff::NextDiff()
{
    ++leftPos;
    NextDiffInPanel(leftEdit, FileComparator::Left, leftPos);
    ++rightPos;
    NextDiffInPanel(rightEdit, FileComparator::Right, rightPos);
}

void FileDiff::PrevDiff()
{
    --leftPos;
    NextDiffInPanel(leftEdit, FileComparator::Left, leftPos);
    --rightPos;
    NextDiffInPanel(rightEdit, FileComparator::Right, rightPos);
}

// Moves one editor's cursor to the difference at position and sets the stepping actions by that
// side's count. With 3 differences, position 2 disables "Next diff" (2 + 1 equals 3) and position
// 0 disables "Prev diff" (0 - 1 is below 0). A negative line from the comparator leaves the cursor
// where it is.
void FileDiff::NextDiffInPanel(QCodeEdit* edit, Part part, int& position)
{
    if (!comparator || !edit)
        return;
    const int count = comparator->getDiffCount(part);
    nextAction->setEnabled(position + 1 != count);
    prevAction->setEnabled(position - 1 >= 0);
    const int line = comparator->getDiff(part, position);
    if (line < 0)
        return;
    qCDebug(diffTrace) << "Diff" << line << "Index" << position;
    edit->editor()->setCursorPosition(line, 0);
}

// Clears the highlight line by line over each editor that still exists. The comparator and the
// positions stay; the next ShowDifferenFiles replaces them.
void FileDiff::ResetDiff()
{
    for (QCodeEdit* edit : {leftEdit.data(), rightEdit.data()})
    {
        if (!edit)
            continue;
        const int count = edit->editor()->GetLineCount();
        for (int line = 0; line < count; ++line)
            edit->editor()->ResetHighlight(line);
    }
    nextAction->setEnabled(false);
    prevAction->setEnabled(false);
    showOnlyDiffAction->setEnabled(false);
}

void FileDiff::ShowOnlyDiff()
{
    if (!comparator || !leftEdit || !rightEdit)
        return;
    if (showOnlyDiffAction->isChecked())
    {
        ShowOnlyDiffInPanel(leftEdit, leftFullText);
        ShowOnlyDiffInPanel(rightEdit, rightFullText);
        return;
    }
    // The full texts must be back before ShowDifferenFiles runs, because it reads the lines to
    // compare from the editors.
    leftEdit->editor()->setText(leftFullText);
    rightEdit->editor()->setText(rightFullText);
    ShowDifferenFiles();
}

// The whole text goes into saved before the editor is overwritten; ShowOnlyDiff has no other
// source to restore it from. The comparator's line numbers refer to that full text, so the lines
// are picked before setText.
void FileDiff::ShowOnlyDiffInPanel(QCodeEdit* edit, QString& saved)
{
    if (!comparator || !edit)
        return;
    QEditor* editor = edit->editor();
    const Part part = sideOf(edit);
    saved = editor->text();
    // One flag per line keeps the result in text order and takes a line once even if it is
    // reported twice. With lines a, b, c, d and differences 1 and 3, the editor ends up with
    // "b\nd\n".
    QVector<bool> differs(editor->GetLineCount(), false);
    const int count = comparator->getDiffCount(part);
    for (int position = 0; position < count; ++position)
    {
        const int line = comparator->getDiff(part, position);
        if (line >= 0 && line < differs.size())
            differs[line] = true;
    }
    QString only;
    for (int line = 0; line < differs.size(); ++line)
        if (differs[line])
            only += editor->text(line) + QLatin1Char('\n');
    editor->setText(only);
}
