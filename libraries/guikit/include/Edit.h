// The editor command: one file viewed or edited in a code editor inside a panel. It filters the keys
// the commander reserves (Esc closes, F5 converts, F3 and Ctrl+F only in search mode, Ctrl+S saves)
// and asks before changes are lost.
#pragma once

#include "Command.h"
#include "QEditorInputBinding.h"
#include "QLanguageFactory.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

class QAction;
class QBoxLayout;
class QCodeEdit;
class QEditor;
class QScrollBar;

class Edit : public QProcess, public Command
{
    Q_OBJECT
public:
    explicit Edit(bool editable, QObject* parent = nullptr);
    ~Edit() override;

    // The identity its editor input binding answers with.
    static QString id();
    static QString name();

    void setLayout(QBoxLayout* layout);
    void setCodecName(const QByteArray& name);
    // Switches the open editor to another codec and reads the file anew through it.
    void setCodec(const QString& name);
    // Makes the editor with its panels, puts it into the layout, loads the file and focuses it.
    void execute() override;
    void setSearchMode(bool on);

    // Asks to save a modified editable text; false when the user keeps the editor open.
    bool closeEditor();
    // Asks to discard changes; false on Cancel.
    bool confirmDiscard(const QString& message);

    bool isModified() const;
    // The document's file name; empty without an editor.
    QString documentName() const;
    QString text() const;
    QString lineText(int line) const;
    void setText(const QString& text);
    int lineCount() const;
    void selectLine(int line);
    void gotoLine(int line);
    int fontSize() const;
    void setFontSize(int size);
    void zoomIn();
    void zoomOut();
    QAction* findAction() const;
    QScrollBar* verticalScrollBar() const;
    bool hasFocus() const;

    // What the panel reads back.
    QString filePath() const { return path; }
    QByteArray codecName() const { return codec; }
    bool isEditable() const { return editable; }
    bool isSearchMode() const { return searchMode; }
    bool isClosed() const { return closed; }
    QCodeEdit* codeEdit() const { return editor.get(); }
    // Saves the text; on failure shows the error, leaves the file as it was and the text modified.
    bool saveDocument();

    // The key hook: true consumes the key.
    bool filterKey(QKeyEvent* event);
    // Save (true after saving), Discard (true after reverting) or Cancel (false); no question for an
    // unmodified text.
    bool confirmSave(const QString& message);

signals:
    void hide();
    void startConversion();

public slots:
    void setFile(const QString& path);
    void changeConversion(const QLanguageFactory::LangData& language);

private:
    class Binding;
    QEditor* view() const;

    QBoxLayout* layout = nullptr;
    QString path;
    std::unique_ptr<QCodeEdit> editor;
    QByteArray codec;
    bool searchMode = true;
    bool editable;
    bool closed = false;
    std::unique_ptr<Binding> binding;
};
