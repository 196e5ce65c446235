// The commander's two panels as a pair: their places in the main window, the drive lists and
// direction combos, the path labels, which panel is active, the F3 button, and the pair modes
// Sync Browser, Sync View and Flat List View.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

// Declares the object that owns both panels and the helpers working on the pair, and through which
// the main window reaches them. init must come first; it calls the five setup steps declared after
// it. Later the window passes in keys, focus changes and settings, while private slots answer the
// buttons, combos and panel signals.
class FileDiff;
class FileListDiff;
class FontActions;
class ConversionOptionsDialog;
class Panel;
class QAction;
class QEvent;
class QMainWindow;
class QSettings;

namespace Ui
{
class MainWindow;
}

// Owns the panels and the comparison objects; the Ui object, main window and find action are only
// borrowed and must outlive their use here.
class PanelManager : public QObject
{
    Q_OBJECT
public:
    explicit PanelManager(QObject* parent = nullptr);
    ~PanelManager() override;

    void init(Ui::MainWindow* ui, QMainWindow* mainWindow, QAction* findInFilesAction, QAction* runAction);
    // This and the next four are steps of init, not meant for repeated calls: each would add its
    // items or connections again.
    void createPanels(QMainWindow* mainWindow);
    void initDirections();
    void connectDirectionCombos();
    void createOptionDialogs();
    void fillDrives();

    Panel* activePanel() const;
    Panel* passivePanel() const;
    Panel* left() const { return m_left; }
    Panel* right() const { return m_right; }
    FileDiff* fileDiff() const { return m_fileDiff.get(); }
    FileListDiff* folderDiff() const { return m_folderDiff.get(); }
    // Null until init has run.
    FontActions* fontActions() const { return m_fontActions; }
    QString leftCurrentPath() const;
    QString rightCurrentPath() const;
    QStringList leftSelectedPaths() const;
    bool isLeftEditing() const;
    bool isRightEditing() const;
    // True until both panels are created; focusChanged relies on it.
    bool isIncomplete() const { return m_left == nullptr || m_right == nullptr; }
    void setFilter(const QString& text);
    void stopFlatViewThreads();
    void refreshRight();
    void showFontActions();
    int handleLeftKey(QObject* watched, QEvent* event);
    int handleRightKey(QObject* watched, QEvent* event);
    void focusChanged();
    void readSettings(QSettings& settings);
    void writeSettings(QSettings& settings);
    // Here a is the panel with the open file and b the other one, so focusChanged calls it once
    // each way.
    void updateViewButton(Panel* a, Panel* b);
    // A side's database API and database as its conversion options dialog holds them.
    void conversionOptions(bool isSource, QString& api, QString& db) const;
    ConversionOptionsDialog* optionsDialog(bool isSource) const
    {
        return isSource ? m_sourceOptions.get() : m_targetOptions.get();
    }

signals:
    // Asks for a busy or an arrow cursor; the cursor is not set here.
    void turnWaitingMode(Qt::CursorShape cursor);

private slots:
    void showLeftPanel(bool hide);
    void showRightPanel(bool hide);
    void showLeftDialogOption();
    void showRightDialogOption();
    void showBrowseFolderDialogLeft();
    void showBrowseFolderDialogRight();
    void showFlatListView();
    void changeCursorBusy();
    void changeCursorArray();
    void changeLeftPath(QString path);
    void changeRightPath(QString path);
    void changeLeftDrive(QString drive);
    void changeRightDrive(QString drive);
    void startViewCommand();
    void startEditCommand();
    void closeEditProc();
    void connectLeftRightEditScrollbar();
    void disconnectLeftRightEditScrollbar();
    void showFontPanel(QString);
    void triggeredSyncViewMode();
    void triggeredSyncBrowserMode();

private:
    void browseForFolder(Panel* panel);
    void readPanel(QSettings& settings, Panel* panel, const QString& group, const QString& disk);
    void setSyncBrowserLink(bool on);

    QAction* m_findInFilesAction = nullptr;
    Ui::MainWindow* m_ui = nullptr;
    QMainWindow* m_mainWindow = nullptr;
    std::unique_ptr<FileDiff> m_fileDiff;
    std::unique_ptr<FileListDiff> m_folderDiff;
    FontActions* m_fontActions = nullptr; // a child of the manager
    // No QObject parent, so the destructor deletes both.
    Panel* m_left = nullptr;
    Panel* m_right = nullptr;
    // Filled once by initDirections; its order gives the combo indexes.
    QStringList m_directions;
    // At most one link, from the active to the passive panel.
    QMetaObject::Connection m_syncBrowser;
    // The open and close links of Sync View, both ways.
    QList<QMetaObject::Connection> m_syncView;
    // Filled when both editors exist, emptied when a file closes.
    QList<QMetaObject::Connection> m_scrollLinks;
    std::unique_ptr<ConversionOptionsDialog> m_sourceOptions;
    std::unique_ptr<ConversionOptionsDialog> m_targetOptions;
};
