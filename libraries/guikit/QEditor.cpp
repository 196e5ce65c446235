// The editor over QScintilla: file and codec, marked lines, clamped cursor moves, the font size as
// the base size plus the zoom, and input bindings asked before the editor sees a key.
#include "QEditor.h"

#include "QEditorInputBinding.h"
#include "TextEncodings.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QTextCodec>
#include <QVBoxLayout>

namespace
{

// "System" is the ANSI code page setting; no name is the locale's codec.
QTextCodec* codecNamed(const QByteArray& name)
{
    if (name.isEmpty())
        return QTextCodec::codecForLocale();
    return codecForEncoding(QString::fromLatin1(name));
}

} // namespace

QEditor::QEditor(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolUnix);
    // QScintilla hands out a free marker number; isLineSelected() later uses it as a bit position.
    diffMarker = markerDefine(QsciScintilla::Background);
    setMarkerBackgroundColor(QColor(255, 220, 200), diffMarker);
    applyFont();
    connect(this, &QsciScintilla::modificationChanged, this, &QEditor::contentModified);

    addNamedAction(QStringLiteral("find"), tr("&Find"), QKeySequence::Find);
    addNamedAction(QStringLiteral("findNext"), tr("Find &next"), QKeySequence::FindNext);
    addNamedAction(QStringLiteral("replace"), tr("&Replace"), QKeySequence::Replace);
    connect(actions[QStringLiteral("find")], &QAction::triggered, this,
            [this] { emit findRequested(false); });
    connect(actions[QStringLiteral("replace")], &QAction::triggered, this,
            [this] { emit findRequested(true); });
    connect(addNamedAction(QStringLiteral("undo"), tr("&Undo"), QKeySequence::Undo), &QAction::triggered,
            this, &QsciScintilla::undo);
    connect(addNamedAction(QStringLiteral("redo"), tr("&Redo"), QKeySequence::Redo), &QAction::triggered,
            this, &QsciScintilla::redo);

    // The holder is a child of the editor but in no layout of it; layoutBottomArea() places it by
    // hand.
    bottomHolder = new QWidget(this);
    bottom = new QVBoxLayout(bottomHolder);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
}

QEditor::~QEditor() = default;

QAction* QEditor::addNamedAction(const QString& name, const QString& text, const QKeySequence& keys)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(keys);
    // The shortcut works only while the editor or a child of it, such as the search bar, has the
    // focus, so two editors in one window do not compete for the same keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    actions.insert(name, action);
    return action;
}

QAction* QEditor::action(const QString& name) const
{
    return actions.value(name, nullptr);
}

// The codec comes from an earlier setCodec() call. An unknown codec or an unreadable file returns
// false before the file name or the text is touched, and the reason is left in error.
bool QEditor::load(const QString& path)
{
    QFile in(path);
    QTextCodec* textCodec = codecNamed(codec);
    if (!textCodec)
    {
        error = tr("Unknown codec %1").arg(QString::fromLatin1(codec));
        return false;
    }
    if (!in.open(QIODevice::ReadOnly))
    {
        error = in.errorString();
        return false;
    }
    file = path;
    QsciScintilla::setText(textCodec->toUnicode(in.readAll()));
    // Replacing the text counts as an edit; this makes the loaded text the new unmodified state,
    // which also lets the change panel drop its marks.
    setModified(false);
    return true;
}

bool QEditor::save()
{
    QTextCodec* textCodec = codecNamed(codec);
    if (file.isEmpty() || !textCodec)
    {
        error = file.isEmpty() ? tr("No file name") : tr("Unknown codec %1").arg(QString::fromLatin1(codec));
        return false;
    }
    // A link is saved to its target and stays a link.
    const QFileInfo info(file);
    QSaveFile out(info.isSymLink() ? info.symLinkTarget() : file);
    // QSaveFile writes to a temporary file and puts it in place only in commit(), so a failed
    // write leaves the old file as it was. The steps stop at the first failure, and the modified
    // state is then kept.
    if (!out.open(QIODevice::WriteOnly) || out.write(textCodec->fromUnicode(text())) < 0 || !out.commit())
    {
        error = out.errorString();
        return false;
    }
    setModified(false);
    return true;
}

QString QEditor::name() const
{
    return file.isEmpty() ? QString() : QFileInfo(file).fileName();
}

void QEditor::setCodec(const QByteArray& name)
{
    // Takes effect at the next load() or save(); the text already in the editor is not converted
    // again.
    codec = name;
}

QString QEditor::text() const
{
    return QsciScintilla::text();
}

// Gives the line without its line end, so "abc\r\n" comes back as "abc" and its size is the last
// valid cursor column. A line number out of range gives a null string.
QString QEditor::text(int line) const
{
    if (line < 0 || line >= lines())
        return QString();
    QString t = QsciScintilla::text(line);
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    return t;
}

void QEditor::setText(const QString& text)
{
    QsciScintilla::setText(text);
}

void QEditor::setFlag(int flag, bool on)
{
    if (flag == ReadOnly)
        setReadOnly(on);
}

bool QEditor::flag(int flag) const
{
    // ReadOnly is the one flag known here; another flag is ignored when set and reads as false.
    return flag == ReadOnly && isReadOnly();
}

void QEditor::revertChanges()
{
    // Undoes step by step until the text is back at its last unmodified state, as set by load() or
    // save(). The second condition ends the loop when the undo history runs out first.
    while (isModified() && isUndoAvailable())
        undo();
}

QDocumentCursor QEditor::cursor() const
{
    QDocumentCursor c;
    getCursorPosition(&c.line, &c.column);
    // Without a selection the text is empty and only the position counts.
    c.text = selectedText();
    return c;
}

void QEditor::setCursorPosition(int line, int column)
{
    line = qBound(0, line, qMax(0, lines() - 1));
    column = qBound(0, column, text(line).size());
    QsciScintilla::setCursorPosition(line, column);
}

// Replaces the whole list; null just clears it. The editor never deletes a binding, so the caller
// keeps ownership and has to remove one before destroying it.
void QEditor::setInputBinding(QEditorInputBindingInterface* binding)
{
    bindings.clear();
    if (binding)
        bindings.append(binding);
}

void QEditor::addInputBinding(QEditorInputBindingInterface* binding)
{
    // A binding added twice would see each key twice.
    if (binding && !bindings.contains(binding))
        bindings.append(binding);
}

void QEditor::removeInputBinding(QEditorInputBindingInterface* binding)
{
    bindings.removeAll(binding);
}

void QEditor::keyPressEvent(QKeyEvent* event)
{
    // The loops run over a copy, so a binding may add or remove bindings while it handles the key.
    const auto current = bindings;
    for (QEditorInputBindingInterface* binding : current)
    {
        // The first binding that returns true takes the key: later bindings, the editor itself and
        // all postKeyPressEvent() calls are then skipped.
        if (binding->keyPressEvent(event, this))
        {
            event->accept();
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
    for (QEditorInputBindingInterface* binding : current)
        binding->postKeyPressEvent(event, this);
}

void QEditor::setLanguageDefinition(const QLanguageFactory::LangData& language)
{
    QsciLexer* old = lexer();
    lexerKind = language.lexer;
    // A language without a scheme keeps the current one, which is the case for what languageData()
    // returns.
    if (language.scheme)
        scheme = language.scheme;
    // A null lexer, as for plain text, switches highlighting off. The old lexer is deleted only
    // after it has been replaced, since the editor would otherwise still point to it.
    setLexer(QLanguageFactory::createLexer(lexerKind, this));
    delete old;
    // A new lexer brings its own fonts, so the editor's font has to be set on it again.
    applyFont();
}

void QEditor::setFormatScheme(QFormatScheme* formats)
{
    scheme = formats;
    // A font sized in pixels reports a point size of -1; the previous base size is then kept.
    if (scheme)
        pointSize = scheme->font().pointSize() > 0 ? scheme->font().pointSize() : pointSize;
    applyFont();
}

void QEditor::highlight()
{
    applyFont();
    recolor();
}

void QEditor::applyFont()
{
    QFont font = scheme ? scheme->font() : QFont(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    // The base size replaces the scheme's own, so a size given to SetSizeFont() holds whatever the
    // scheme says.
    font.setPointSize(pointSize);
    // With a lexer the text is drawn in the lexer's font; the editor's own font counts when there
    // is none.
    if (QsciLexer* l = lexer())
        l->setFont(font);
    setFont(font);
    setMarginsFont(font);
}

void QEditor::zoom(int steps)
{
    if (steps > 0)
        zoomIn(steps);
    else if (steps < 0)
        zoomOut(-steps);
}

// The size the user sees: a base of 10 with three zoom steps gives 13.
int QEditor::GetSizeFont() const
{
    return pointSize + int(SendScintilla(SCI_GETZOOM));
}

void QEditor::SetSizeFont(int size)
{
    if (size <= 0)
        return;
    pointSize = size;
    // The zoom goes back to zero so that GetSizeFont() returns exactly the size asked for. With
    // base 10 and zoom 3, setting 12 would otherwise show 15. Sizes of zero or less are ignored.
    zoomTo(0);
    applyFont();
}

// Counts lines as a file has them: QScintilla sees a last empty line after a closing line end.
// "a\nb\n" has three lines for lines() and two here, and an empty text has none.
int QEditor::GetLineCount() const
{
    const int n = lines();
    if (n == 1 && length() == 0)
        return 0;
    if (n > 1 && text(n - 1).isEmpty())
        return n - 1;
    return n;
}

// The mark belongs to the line, not to the number, and moves with it when lines are inserted
// above.
void QEditor::SelectLine(int line)
{
    if (line >= 0 && line < lines())
        markerAdd(line, diffMarker);
}

void QEditor::ResetHighlight(int line)
{
    markerDelete(line, diffMarker);
}

void QEditor::ResetHighlight()
{
    markerDeleteAll(diffMarker);
}

bool QEditor::isLineSelected(int line) const
{
    // markersAtLine() returns one bit for each marker number, so marker 3 is tested with the mask
    // 8. Other markers on the line do not count.
    return line >= 0 && line < lines() && (markersAtLine(line) & (1u << diffMarker)) != 0;
}

QList<int> QEditor::selectedLines() const
{
    QList<int> marked;
    for (int line = 0; line < lines(); ++line)
        if (isLineSelected(line))
            marked.append(line);
    return marked;
}

// Has to be called after a strip is added, shown or hidden, as nothing else adjusts the reserved
// space. Hidden strips add nothing to the size hint, so the area closes when the last one is
// hidden.
void QEditor::layoutBottomArea()
{
    const int height = bottom->count() == 0 ? 0 : bottomHolder->sizeHint().height();
    // The margin has to be set before the viewport geometry is read, because it shrinks the
    // viewport by the height of the strip.
    setViewportMargins(0, 0, 0, height);
    // The strip sits between the text and the horizontal scroll bar.
    const QRect text = viewport()->geometry();
    // QRect::bottom() is the last row inside the rectangle: a viewport with top 0 and height 300
    // has bottom 299, and the strip starts at 300.
    bottomHolder->setGeometry(text.left(), text.bottom() + 1, text.width(), height);
    bottomHolder->setVisible(height > 0);
}

void QEditor::resizeEvent(QResizeEvent* event)
{
    // The base class goes first so that the layout below works with the new size.
    QsciScintilla::resizeEvent(event);
    layoutBottomArea();
}
