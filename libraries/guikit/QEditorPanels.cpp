// The panels: margins of the editor for line numbers, changes and folding, strips below it for the
// status and the find/replace bar.
#include "QEditorPanels.h"

#include "QEditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Each margin panel has its own fixed margin; two panels on the same number would overwrite each
// other's type and width.
enum Margin
{
    NumberMargin = 0,
    ChangeMargin = 1,
    FoldMargin = 2
};

} // namespace

void QLineNumberPanel::attach(QEditor* editor)
{
    target = editor;
    editor->setMarginType(NumberMargin, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(NumberMargin, true);
    // The signal comes only when the number of lines changes, so the first width is set by the
    // direct call.
    connect(editor, &QsciScintilla::linesChanged, this, &QLineNumberPanel::fitWidth);
    fitWidth();
}

void QLineNumberPanel::fitWidth()
{
    // While the numbers are hidden the width must stay 0, or the next line added would bring the
    // margin back.
    if (!target || !numbersShown)
        return;
    // Room for every digit of the last line number, and one more.
    target->setMarginWidth(NumberMargin, QStringLiteral("0%1").arg(target->lines()));
}

void QLineNumberPanel::setShown(bool shown)
{
    // Kept even before attach(), whose fitWidth() call then respects it.
    numbersShown = shown;
    if (!target)
        return;
    if (shown)
        fitWidth();
    else
        target->setMarginWidth(NumberMargin, 0);
}

void QFoldPanel::attach(QEditor* editor)
{
    target = editor;
    // Folding is drawn in its own margin, so the line numbers and the change bars keep theirs.
    editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, FoldMargin);
}

void QFoldPanel::setShown(bool shown)
{
    if (target)
        target->setFolding(shown ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle,
                           FoldMargin);
}

void QLineChangePanel::attach(QEditor* editor)
{
    target = editor;
    // Taken from the same pool of marker numbers as the editor's diff marker, so the two can sit
    // on one line and be cleared separately.
    marker = editor->markerDefine(QsciScintilla::LeftRectangle);
    editor->setMarkerBackgroundColor(QColor(230, 160, 40), marker);
    editor->setMarginType(ChangeMargin, QsciScintilla::SymbolMargin);
    editor->setMarginWidth(ChangeMargin, 4);
    // The margin shows this marker alone; for marker 1 the mask is 2.
    editor->setMarginMarkerMask(ChangeMargin, 1 << marker);
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int added, int, int, int, int, int)
            {
                // The notification also comes for styling and marker changes. Without this filter
                // the markerAdd() below would trigger the handler again.
                if (!target ||
                    !(type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
                    return;
                int line = 0, index = 0;
                // The notification gives a byte position in the document, but markers are set by
                // line.
                target->lineIndexFromPosition(position, &line, &index);
                for (int l = line; l <= line + qMax(0, added); ++l)
                    target->markerAdd(l, marker);
            });
    connect(editor, &QEditor::contentModified, this,
            [this](bool modified)
            {
                // Loading, saving or undoing back to the unmodified state clears all marks. On
                // load this also removes those that setting the new text has just made.
                if (target && !modified)
                    target->markerDeleteAll(marker);
            });
}

void QLineChangePanel::setShown(bool shown)
{
    // Only the width changes; edits made while the margin is hidden are still marked and appear
    // when it is shown again.
    if (target)
        target->setMarginWidth(ChangeMargin, shown ? 4 : 0);
}

QList<int> QLineChangePanel::changedLines() const
{
    QList<int> changed;
    if (!target)
        return changed;
    // Reads the markers themselves, so the result holds for the current line numbers after lines
    // have moved.
    for (int line = 0; line < target->lines(); ++line)
        if (target->markersAtLine(line) & (1u << marker))
            changed.append(line);
    return changed;
}

QStatusPanel::QStatusPanel(QWidget* parent) : QPanel(parent), label(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(label);
}

void QStatusPanel::attach(QEditor* editor)
{
    target = editor;
    connect(editor, &QsciScintilla::cursorPositionChanged, this, &QStatusPanel::refresh);
    connect(editor, &QEditor::contentModified, this, &QStatusPanel::refresh);
    // Fills the label at once, before the first cursor move or edit.
    refresh();
}

void QStatusPanel::refresh()
{
    if (!target)
        return;
    const QDocumentCursor c = target->cursor();
    // Positions count from 0 in the editor and from 1 on screen. An empty document reads "Line: 1
    // Column: 1  Lines: 0", since GetLineCount() counts no line there.
    label->setText(tr("Line: %1  Column: %2  Lines: %3%4")
                       .arg(c.line + 1)
                       .arg(c.column + 1)
                       .arg(target->GetLineCount())
                       .arg(target->isContentModified() ? tr("  [modified]") : QString()));
}

QString QStatusPanel::statusText() const
{
    return label->text();
}

QSearchReplacePanel::QSearchReplacePanel(QWidget* parent)
    : QPanel(parent), findEdit(new QLineEdit(this)), replaceEdit(new QLineEdit(this)),
      caseBox(new QCheckBox(tr("Match case"), this)), replaceButton(new QPushButton(tr("Replace all"), this)),
      replaceLabel(new QLabel(tr("Replace:"), this)), countLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("searchReplacePanel"));
    findEdit->setObjectName(QStringLiteral("findText"));
    replaceEdit->setObjectName(QStringLiteral("replaceText"));
    auto* close = new QPushButton(tr("Close"), this);
    auto* next = new QPushButton(tr("Find"), this);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(tr("Find:"), this));
    findRow->addWidget(findEdit, 1);
    findRow->addWidget(next);
    findRow->addWidget(caseBox);
    findRow->addWidget(countLabel);
    findRow->addWidget(close);
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(replaceLabel);
    replaceRow->addWidget(replaceEdit, 1);
    replaceRow->addWidget(replaceButton);
    rows->addLayout(findRow);
    rows->addLayout(replaceRow);
    connect(findEdit, &QLineEdit::returnPressed, this, &QSearchReplacePanel::find);
    connect(next, &QPushButton::clicked, this, &QSearchReplacePanel::find);
    connect(replaceButton, &QPushButton::clicked, this, &QSearchReplacePanel::replaceAll);
    connect(close, &QPushButton::clicked, this,
            [this]
            {
                // Hidden first, so that the new layout no longer counts the height of the bar;
                // then the focus goes back to the text.
                hide();
                if (target)
                {
                    target->layoutBottomArea();
                    target->setFocus();
                }
            });
    // Brings the bar into its find-only form. display() also shows it, so hide() has to follow.
    display(false);
    hide();
}

void QSearchReplacePanel::attach(QEditor* editor)
{
    target = editor;
    // The matches get an indicator number of their own, so clearing them leaves other indicators
    // alone.
    indicator = editor->indicatorDefine(QsciScintilla::RoundBoxIndicator);
    editor->setIndicatorForegroundColor(QColor(40, 120, 230), indicator);
    connect(editor, &QEditor::findRequested, this, &QSearchReplacePanel::display);
}

// Serves both the find and the replace request: the flag decides whether the replace row is
// visible. It runs for each findRequested signal, also when the bar is already open.
void QSearchReplacePanel::display(bool replace)
{
    replaceLabel->setVisible(replace);
    replaceEdit->setVisible(replace);
    replaceButton->setVisible(replace);
    show();
    if (target)
    {
        const QString selected = target->selectedText();
        // A selection over several lines is not taken over, because matches() searches line by
        // line and could not find it.
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
            findEdit->setText(selected);
        // Called after show(), when the height of the bar counts.
        target->layoutBottomArea();
    }
    findEdit->setFocus();
    findEdit->selectAll();
}

bool QSearchReplacePanel::isReplaceShown() const
{
    // isHidden() tells the state of the field itself; isVisible() would be false whenever the
    // whole bar is closed.
    return !replaceEdit->isHidden();
}

void QSearchReplacePanel::setSearchText(const QString& text)
{
    findEdit->setText(text);
}

void QSearchReplacePanel::setReplaceText(const QString& text)
{
    replaceEdit->setText(text);
}

// Finds the pattern as plain text, one line at a time, in document order. An empty pattern or a
// missing editor gives an empty list.
QList<QDocumentCursor> QSearchReplacePanel::matches() const
{
    QList<QDocumentCursor> found;
    const QString pattern = findEdit->text();
    if (!target || pattern.isEmpty())
        return found;
    const Qt::CaseSensitivity cs = caseBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int line = 0; line < target->lines(); ++line)
    {
        const QString text = target->text(line);
        for (int at = text.indexOf(pattern, 0, cs); at >= 0;
             at = text.indexOf(pattern, at + pattern.size(), cs))
            found.append({line, at, text.mid(at, pattern.size())});
    }
    return found;
}

void QSearchReplacePanel::highlightMatches()
{
    if (!target)
        return;
    // Clears from the start of the document to the end of its last line, so nothing of an earlier
    // search stays when there are fewer matches now.
    target->clearIndicatorRange(0, 0, qMax(0, target->lines() - 1), target->text(target->lines() - 1).size(),
                                indicator);
    if (!search)
        return;
    for (const QDocumentCursor& c : search->highlighted())
        target->fillIndicatorRange(c.line, c.column, c.line, c.column + c.text.size(), indicator);
}

// Searches the whole document again on each call and selects the first match, wherever the cursor
// is.
void QSearchReplacePanel::find()
{
    delete search;
    search = new QDocumentSearch(findEdit->text(), matches(), this);
    countLabel->setText(tr("%n match(es)", nullptr, search->highlighted().size()));
    highlightMatches();
    if (target && !search->highlighted().isEmpty())
    {
        const QDocumentCursor first = search->highlighted().first();
        target->setSelection(first.line, first.column, first.line, first.column + first.text.size());
    }
    // Sent also when nothing was found. The panel owns the object and deletes it at the next
    // find() or replaceAll(), so a receiver should not hold on to a plain pointer.
    emit documentSearchCreated(search);
}

int QSearchReplacePanel::replaceAll()
{
    if (!target || target->isReadOnly())
        return 0;
    // The matches are fixed before the first change, so a replacement that contains the pattern is
    // not searched again: "a" becomes "aa" once and the loop ends.
    const QList<QDocumentCursor> found = matches();
    // Groups the replacements so that a single undo takes them all back.
    target->beginUndoAction();
    // From the last match back, so that earlier columns stay right.
    for (auto it = found.crbegin(); it != found.crend(); ++it)
    {
        target->setSelection(it->line, it->column, it->line, it->column + it->text.size());
        target->replaceSelectedText(replaceEdit->text());
    }
    target->endUndoAction();
    countLabel->setText(tr("%n replaced", nullptr, found.size()));
    // The matches of the last find no longer fit the changed text.
    delete search;
    highlightMatches();
    return found.size();
}
