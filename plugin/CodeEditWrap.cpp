// The editor wrapper of a quick conversion document.
#include "CodeEditWrap.h"

#include "QCodeEdit.h"
#include "QEditor.h"
#include "QEditorPanels.h"
#include "qmdiClient.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>

namespace
{

// The threshold is warning, so the debug traces below stay silent until logging rules enable this
// category.
Q_LOGGING_CATEGORY(wrapTrace, "migrava.editor", QtWarningMsg)

bool hasSlot(const QObject* receiver, const char* signature)
{
    // Normalizing strips spaces to match the form the meta-object stores. The lookup includes base
    // classes and gives -1 when there is no such slot.
    return receiver->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

} // namespace

// No parent is passed to QObject itself, so whoever creates the wrapper must also delete it.
CodeEditWrap::CodeEditWrap(QWidget* parent) : code(new QCodeEdit(parent)) {}

CodeEditWrap::~CodeEditWrap()
{
    delete code;
}

QEditor* CodeEditWrap::editor() const
{
    return code->editor();
}

void CodeEditWrap::addPanels(bool withSearch, QObject* receiver)
{
    auto* numbers = new QLineNumberPanel;
    numbers->setVerboseMode(true);
    code->addPanel(numbers, QCodeEdit::West, true);
    code->addPanel(new QStatusPanel, QCodeEdit::South, true);
    code->addPanel(new QFoldPanel, QCodeEdit::West, true);
    code->addPanel(new QLineChangePanel, QCodeEdit::West, true);
    auto* search = new QSearchReplacePanel;
    code->addPanel(search, QCodeEdit::South, true);
    // Without a receiver the panels are still in place; only the connections are left out.
    if (!receiver)
        return;
    // String-based connects are checked at run time only, so the slot is looked up first.
    if (withSearch && hasSlot(receiver, "search(QDocumentSearch*)"))
        connect(search, SIGNAL(documentSearchCreated(QDocumentSearch*)), receiver,
                SLOT(search(QDocumentSearch*)));
    // A slot found by name wins; otherwise a qmdiClient is called directly. Using the receiver as
    // context drops the connection when it is destroyed, so the lambda cannot run with a dead
    // client. A receiver with neither hears nothing of modified changes.
    if (hasSlot(receiver, "setContentModified(bool)"))
        connect(editor(), SIGNAL(contentModified(bool)), receiver, SLOT(setContentModified(bool)));
    else if (auto* client = dynamic_cast<mvhost::qmdiClient*>(receiver))
        connect(editor(), &QEditor::contentModified, receiver,
                [client](bool on) { client->setContentModified(on); });
}

void CodeEditWrap::synchronizeWith(CodeEditWrap* other)
{
    if (!other || other == this)
        return;
    QScrollBar* mine = editor()->verticalScrollBar();
    QScrollBar* theirs = other->editor()->verticalScrollBar();
    // The two links do not loop: setValue emits only on a change, so moving one bar to 40 moves
    // the other, whose echo finds 40 already set. UniqueConnection keeps repeated calls from
    // adding links.
    connect(mine, &QScrollBar::valueChanged, theirs, &QScrollBar::setValue, Qt::UniqueConnection);
    connect(theirs, &QScrollBar::valueChanged, mine, &QScrollBar::setValue, Qt::UniqueConnection);
}

void CodeEditWrap::desynchronizeFrom(CodeEditWrap* other)
{
    if (!other || other == this)
        return;
    QScrollBar* mine = editor()->verticalScrollBar();
    QScrollBar* theirs = other->editor()->verticalScrollBar();
    disconnect(mine, &QScrollBar::valueChanged, theirs, &QScrollBar::setValue);
    disconnect(theirs, &QScrollBar::valueChanged, mine, &QScrollBar::setValue);
}

int CodeEditWrap::scrollPosition() const
{
    return editor()->verticalScrollBar()->value();
}

void CodeEditWrap::setScrollPosition(int value)
{
    editor()->verticalScrollBar()->setValue(value);
}

bool CodeEditWrap::saveAs(const QString& path)
{
    // The new name is set before saving and stays set when the save fails.
    editor()->setFileName(path);
    return editor()->save();
}

void CodeEditWrap::setLanguage(const QLanguageFactory::LangData& data, QFormatScheme* fallback)
{
    editor()->setLanguageDefinition(data);
    // The component has no completion engines: a language brings none.
    editor()->setFormatScheme(data.scheme ? data.scheme : fallback);
    // Highlighting comes last because it depends on the language and scheme set above.
    editor()->highlight();
}

void CodeEditWrap::increaseFont()
{
    editor()->zoom(1);
    storeFontSize();
}

void CodeEditWrap::decreaseFont()
{
    editor()->zoom(-1);
    storeFontSize();
}

void CodeEditWrap::storeFontSize()
{
    // The size is read back from the editor after the zoom, not computed here.
    QSettings().setValue(QStringLiteral("SizeFont"), editor()->GetSizeFont());
}

void CodeEditWrap::openUrl(const QString& lineStr)
{
    // "12" becomes line index 11; "abc" becomes 0 and then -1, which ends on the first line.
    bool number = false;
    int n = lineStr.trimmed().toInt(&number);
    if (!number)
        n = 0;
    qCDebug(wrapTrace) << "openUrl" << lineStr << n;
    // The editor clamps the line: "0", a non-number or a line past the end go to the nearest line.
    editor()->setCursorPosition(n - 1, 0);
    editor()->setFocus();
}

void CodeEditWrap::openUrl(const QUrl& link)
{
    // A link without a fragment passes an empty string, which counts as a non-number.
    openUrl(link.fragment());
}
