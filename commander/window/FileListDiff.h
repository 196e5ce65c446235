// The folder comparison of the two panels: files on both sides that differ are marked green on
// both, files on one side only red on theirs, by size or by content, again at every folder change
// while a comparison action is checked.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

class Panel;
class QAction;
class QStatusBar;

enum COMPARE_CRITERIA
{
    BY_SIZE = 0,
    BY_CONTENT = 1
};

// A folder's files (hidden ones and folders left out): name and size.
using FolderListing = QList<QPair<QString, qint64>>;

class FileListDiff : public QObject
{
    Q_OBJECT
public:
    void connectActions(QAction* size, QAction* content, QAction* showSelected, Panel* left, Panel* right);
    // Where the names of files that could not be read are shown.
    void setStatusBar(QStatusBar* statusBar);

private slots:
    void compareFilesBySize();
    void compareFilesByContent();
    void toggleUnselected();
    void compareBySize(QString);
    void compareByContent(QString);
    void compareBy(COMPARE_CRITERIA criterion);

private:
    void switchComparison(QAction* action, COMPARE_CRITERIA criterion,
                          QList<QMetaObject::Connection>& connections, void (FileListDiff::*rerun)(QString));

    QAction* sizeAction = nullptr;
    QAction* contentAction = nullptr;
    QAction* showSelectedAction = nullptr;
    Panel* leftPanel = nullptr;
    Panel* rightPanel = nullptr;
    QPointer<QStatusBar> m_statusBar;
    QList<QMetaObject::Connection> m_sizeConnections;
    QList<QMetaObject::Connection> m_contentConnections;
};

FolderListing listFolderFiles(const QString& folder);
// Names on both sides whose files differ: by size, or by content (same size and the same bytes;
// a file that cannot be read differs and is added to unreadable).
void findDifferentFiles(const QString& folderA, const FolderListing& a, const QString& folderB,
                        const FolderListing& b, COMPARE_CRITERIA criterion, QStringList& out,
                        QStringList& unreadable);
// The names of first that second lacks (names compare case-sensitively).
QStringList absentNames(const FolderListing& first, const FolderListing& second);
