// What a panel asks of the parts that come with other commands: the editor of a file (view or
// edit) and the conversion options. Each is registered by its owner; while one
// is missing the panel's key for it does nothing.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QBoxLayout;
class QScrollBar;
class QWidget;

// One open file of a panel.
class PanelEditor
{
public:
    virtual ~PanelEditor() = default;
    // Runs the save prompt when needed; false when the user keeps the file open.
    virtual bool closePrompt() = 0;
    virtual int fontSize() const = 0;
    virtual void setFontSize(int size) = 0;
    virtual void zoom(int steps) = 0;
    virtual void setLanguage(const QString& languageName) = 0;
    virtual bool hasFocus() const = 0;
    virtual QScrollBar* scrollBar() const = 0;
    virtual int lineCount() const = 0;
    virtual QString lineText(int line) const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void selectLine(int line) = 0;
    virtual void gotoLine(int line) = 0;
    // Puts the cursor on a line (from 1) and selects it.
    virtual void goToLine(int line) { (void)line; }
    // A modified text's questions with the caller's message ("%1" the file name): save, discard or
    // cancel, and discard or cancel; false when the user keeps the text as it is.
    virtual bool savePrompt(const QString& message) = 0;
    virtual bool discardPrompt(const QString& message) = 0;
    // Reads the file again through the named codec.
    virtual void setCodec(const QString& name) = 0;

    // Set by the panel: called when the editor closed itself (Esc).
    std::function<void()> closed;
};

struct PanelHooks
{
    // Opens path in the layout, editable or read-only, in the named encoding.
    std::function<std::unique_ptr<PanelEditor>(const QString& path, bool isEdit, QBoxLayout* layout,
                                               const QByteArray& codecName)>
        openEditor;
    // A side's conversion options dialog at a direction index; the index chosen, -1 when cancelled.
    std::function<int(bool isSource, int index)> conversionOptions;

    static PanelHooks& instance();
};
