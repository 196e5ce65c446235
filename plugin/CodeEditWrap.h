// One code editor of a quick conversion document: its panels, linked scrolling with the other editor,
// font size steps kept in the host's settings, a language, save-as, and the cursor sent to a line.
#pragma once

#include "QLanguageFactory.h"

#include <QObject>

class QCodeEdit;
class QEditor;
class QUrl;
class QWidget;

class CodeEditWrap : public QObject
{
    Q_OBJECT
public:
    explicit CodeEditWrap(QWidget* parent);
    ~CodeEditWrap() override;

    QEditor* editor() const;
    QCodeEdit* codeEdit() const { return code; }
    // The five panels; with search, the find bar's searches go to the receiver's search slot; changes of
    // the editor's modified state always go to the receiver's setContentModified.
    void addPanels(bool withSearch, QObject* receiver);
    // Links both vertical scroll bars, each following the other.
    void synchronizeWith(CodeEditWrap* other);
    void desynchronizeFrom(CodeEditWrap* other);
    int scrollPosition() const;
    void setScrollPosition(int value);
    // The editor's file name becomes path, then the editor saves; false when the save fails.
    bool saveAs(const QString& path);
    // The language's lexer, and its format scheme or else the fallback.
    void setLanguage(const QLanguageFactory::LangData& data, QFormatScheme* fallback);

public slots:
    void increaseFont();
    void decreaseFont();
    // The cursor to the start of a line numbered from 1, the nearest line when it lies outside the text.
    void openUrl(const QString& lineStr);
    // The same with the line number taken from the link's fragment.
    void openUrl(const QUrl& link);

private:
    void storeFontSize();
    QCodeEdit* code;
};
