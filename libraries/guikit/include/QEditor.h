// The code editor of the windowed programs: a QScintilla editor with a file, a codec, marked lines,
// a font size, named actions and an input binding that may consume keys.
#pragma once

#include "QDocumentSearch.h"
#include "QLanguageFactory.h"

#include <Qsci/qsciscintilla.h>

#include <QHash>
#include <QList>

class QAction;
class QEditorInputBindingInterface;
class QVBoxLayout;

class QEditor : public QsciScintilla
{
    Q_OBJECT
public:
    enum Flag
    {
        ReadOnly = 4
    };

    explicit QEditor(QWidget* parent = nullptr);
    ~QEditor() override;

    // Reads a file through the codec; the text is unmodified afterwards. False when it cannot be read.
    bool load(const QString& path);
    // Writes the text through the codec to the file name, by a temporary file renamed over it.
    bool save();
    QString fileName() const { return file; }
    void setFileName(const QString& path) { file = path; }
    QString name() const;
    QString lastError() const { return error; }

    // The codec of load and save, by QTextCodec's name ("System" is the ANSI code page setting).
    void setCodec(const QByteArray& name);
    QByteArray codecName() const { return codec; }

    // The whole text, or one line (from 0) without its line break; empty outside the text.
    QString text() const;
    QString text(int line) const;
    void setText(const QString& text) override;

    // Flag 4 makes the editor read-only.
    void setFlag(int flag, bool on);
    bool flag(int flag) const;

    bool isContentModified() const { return isModified(); }
    // Undoes edits until the text is unmodified or no undo step is left.
    void revertChanges();

    // The cursor with the selected text.
    QDocumentCursor cursor() const;
    // Moves the cursor, clamped to the document.
    void setCursorPosition(int line, int column) override;

    // "find", "findNext", "replace", "undo", "redo"; null for another name.
    QAction* action(const QString& name) const;

    void setInputBinding(QEditorInputBindingInterface* binding);
    void addInputBinding(QEditorInputBindingInterface* binding);
    void removeInputBinding(QEditorInputBindingInterface* binding);

    void setLanguageDefinition(const QLanguageFactory::LangData& language);
    QLanguageFactory::Lexer languageLexer() const { return lexerKind; }
    void setFormatScheme(QFormatScheme* scheme);
    // Colours the text anew with the language and scheme.
    void highlight();

    // Zooms by steps (positive in, negative out).
    void zoom(int steps);
    int GetSizeFont() const;
    void SetSizeFont(int pointSize);
    // Lines of the text, a last empty line after a final line break not counted.
    int GetLineCount() const;
    // Marks a line as different; many lines stay marked at once.
    void SelectLine(int line);
    // Removes the mark of one line, or of every line.
    void ResetHighlight(int line);
    void ResetHighlight();
    bool isLineSelected(int line) const;
    QList<int> selectedLines() const;

    // The strip below the text where bottom panels live.
    QVBoxLayout* bottomArea() const { return bottom; }
    void layoutBottomArea();

signals:
    void contentModified(bool modified);
    // The find bar's request, for the component's find panel.
    void findRequested(bool replace);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* addNamedAction(const QString& name, const QString& text, const QKeySequence& keys);
    void applyFont();

    QString file;
    QString error;
    QByteArray codec = "UTF-8";
    QHash<QString, QAction*> actions;
    QList<QEditorInputBindingInterface*> bindings;
    QLanguageFactory::Lexer lexerKind = QLanguageFactory::Lexer::Plain;
    QFormatScheme* scheme = nullptr;
    int pointSize = 10;
    int diffMarker = 0;
    QWidget* bottomHolder = nullptr;
    QVBoxLayout* bottom = nullptr;
};
