// One side of the commander: its file list, at most one open file, the editor's two head buttons,
// the side's syntax language and the keys of its list.
#pragma once

#include "ComparedPanel.h"
#include "PanelHooks.h"

#include <QObject>
#include <QStringList>

#include <memory>

class FileSystemView;
class QBoxLayout;
class QEvent;
class QHBoxLayout;
class QPushButton;
class QSettings;
class QStatusBar;
class QWidget;

class Panel : public QObject, public ComparedPanel
{
    Q_OBJECT
public:
    explicit Panel(QObject* parent = nullptr);
    ~Panel() override;

    void init(QBoxLayout* panelLayout, QHBoxLayout* headLayout, QWidget* mainWindow, QStatusBar* statusBar,
              bool isSource);
    void currentPath(QString& out) const;
    QString currentPath() const;
    QStringList selectedPaths(bool maskFolders) const;
    void markFiles(const QStringList& names, bool green);
    void reload();
    void refresh();
    void updateStatus();
    // The status line shows this panel's counts from now on.
    void takeStatusLine();
    void setFilter(const QString& text);
    void setFlatView(bool on);
    void readSettings(QSettings& settings, const QString& group);
    void writeSettings(QSettings& settings, const QString& group) const;
    void viewSelectedFile() override { editSelectedFile(false); }
    void makeDirectory();
    void removeSelected();
    bool isEditing() const { return m_editor != nullptr; }
    PanelEditor* editor() const { return m_editor.get(); }
    bool hasFocus() const;
    // The key code after the panel acted on it (Escape, F3, F4, F7, F8, Delete, Insert).
    int handleKey(QObject* watched, QEvent* event);
    bool hasGroup(QSettings& settings, const QString& group) const;
    FileSystemView* view() const { return m_view.get(); }
    QString languageName() const { return m_languageName; }

    // The open file's lines for the difference view; neutral values without an editor.
    QStringList selectedPaths() override { return selectedPaths(false); }
    void addLinesToComparator(FileComparator* comparator, FileComparator::Part part) override;
    int editorLineCount() override { return m_editor ? m_editor->lineCount() : -1; }
    QString editorLine(int line) override;
    QString editorText() override { return m_editor ? m_editor->text() : QString(); }
    void setEditorText(const QString& text) override;
    void selectLine(int line) override;
    void gotoLine(int line) override;
    QObject* panelObject() override { return this; }

signals:
    void changeAbsolutePath(QString path);
    void changeCurrentPath(QString path);
    void changeFolder(QString folderName);
    void changeOppositePanel(QString fullPath);
    void changeCursorBusy();
    void changeCursorArray();
    void showOppositePanel(bool isShow);
    void closeEditSignal();
    void startConversionSignal();
    void startEdit(QString fileName);

public slots:
    bool closeEdit() override;
    void hideUnselectedFiles();
    void showPath(QString folder);
    void showFolder(QString folderName);
    void changePath(QString rootPath);
    void changeOutputDirEx(QString outputDir);
    void changeFolderEx(QString folderName);
    void editSelectedFile(bool isEdit = true);
    void openEditFile(QString absoluteFilePath, bool isEdit = true);
    void changeConversion(QString conversion);
    void showRootDir();
    void showPrevDir();
    void changeOppositePanel();
    void startConversionSlot();
    void increaseFont();
    void decreaseFont();
    bool isThreadStopped();
    void stopFlatViewThread();
    void maximizeSubPanel();

private slots:
    void setOppositePanelVisible(bool isHide);
    void changeWaitIcon(bool done);

private:
    bool m_isSource = true;
    QString m_languageName;
    std::unique_ptr<PanelEditor> m_editor;
    std::unique_ptr<FileSystemView> m_view;
    QPushButton* m_maximizeButton;
    QPushButton* m_closeButton;
    QBoxLayout* m_panelLayout = nullptr;
    QHBoxLayout* m_headLayout = nullptr;
};

// The panel that has the focus of the two (second when it has it, else first), and the other.
Panel* activePanel(Panel* first, Panel* second);
Panel* passivePanel(Panel* first, Panel* second);
void lastPathComponent(const QString& path, QString& out);
void splitFolderPath(QString& path, QString& last);
void parentFolderName(const QString& path, QString& out);
void appendMaskFolderName(const QStringList& list, QString& out);
void setWidgetHidden(QWidget* widget, bool hide);
