// Ctrl+F: the find dialog for the active panel's folder, the search on its worker and the hits in
// the main window's "Search Results" tree with two totals at the end.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Find;
class PanelManager;
class QAction;
class QClipboard;
class QTreeWidget;

class FindScript : public QObject
{
    Q_OBJECT
public:
    explicit FindScript(QObject* parent = nullptr);
    ~FindScript() override;
    void init(QTreeWidget* results, QAction* findAction, PanelManager* panelManager);
    void findCommandEvent(const QString& masks, const QString& folder, const QString& text, int patternSyntax,
                          bool matchCase, bool wholeWords);
    void stopFind();
    bool isSearching() const;

signals:
    void showFindLog();
    void turnWaitingMode(Qt::CursorShape cursor);

private slots:
    void showFindDialog();
    void findFinishedSlot();
    void addFileItem(QString fileName, QString lineNumber, QString lineWithText);

private:
    std::unique_ptr<Find> m_find;
    PanelManager* m_panelManager = nullptr;
    QTreeWidget* m_results = nullptr;
};

// The masks of a file-type choice: the text between its first "(" and the ")" after it, else the
// whole text.
QString extractMasks(const QString& text);

// Ctrl+C (and "&Copy" in the context menu) of a tree: its selected rows as "column0 column1
// column2" lines on the clipboard.
class CopyToBuffer : public QObject
{
    Q_OBJECT
public:
    CopyToBuffer(QTreeWidget* tree, QClipboard* clipboard, QObject* parent);

public slots:
    void copySelectedToBuffer();

private:
    QTreeWidget* m_tree;
    QClipboard* m_clipboard;
    QAction* m_copy;
};
