// The commander's main window: its form, its own actions, menus and tool bar, the keys of the
// panels' file lists, waiting mode, and the settings it restores when it comes and saves when it
// goes (geometry, command history, encodings, the panels' folders and directions).
#pragma once

#include "LogView.h"
#include "RunOptions.h"
#include "SecretStore.h"

#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <memory>

class FindScript;
class ConversionScript;
class PanelEditor;
class PanelManager;
class QApplication;
class QMenu;

namespace Ui
{
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(QWidget* parent, QApplication* application, const QString& extraOptions);
    ~MainWindow() override;

    Ui::MainWindow* ui() const { return m_ui.get(); }
    PanelManager* panelManager() const { return m_panelManager.get(); }
    QAction* findAction() const { return m_findAction; }
    FindScript* findScript() const { return m_findScript; }
    QAction* cancelAction() const { return m_cancelAction; }
    QAction* runAction() const { return m_runAction; }
    QMenu* recentFoldersMenu() const { return m_recentFoldersMenu; }
    QString sourceEncoding() const { return m_sourceEncoding; }
    QString targetEncoding() const { return m_targetEncoding; }
    ConversionScript* conversionScript() const { return m_conversionScript; }
    RunOptionMap& runOptions() { return m_runOptions; }
    QAction* stopAction() const { return m_stopAction; }

public slots:
    void stopThread();
    void ShowFilterDialog();
    void showFindLog();
    void ShowConversionLog();
    void showAbout();
    void viewLog();
    void makeDir();
    void deleteObject();
    void copyFiles();
    void changeRoot(QString folder);
    void initSubMenu(QAction* action);
    void focusChanged(QWidget* old, QWidget* now);
    void startConversionEx();
    void pauseMode(bool isRunning);
    void conversionMode();
    void changeConversionIndexes(int sourceIndex, int targetIndex);
    void changeProcessState(QProcess::ProcessState state);
    void printStandartOutput();
    void showConnectionOptions();
    void migrationOptions();
    void showEncodingOptions();

private slots:
    void turnWaitingMode(Qt::CursorShape cursor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void connectCommandButtons();
    void createRecentFoldersMenu();
    void readSettings();
    void writeSettings();
    void createConversionScript();
    void showOutput();
    void savePassword();
    void showErrorLinks();
    void openErrorLink(const QUrl& link);
    // The left panel's open file; null while it lists a folder.
    PanelEditor* leftEditor() const;

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<PanelManager> m_panelManager;
    QApplication* m_application;
    QString m_extraOptions;
    QString m_sourceEncoding;
    QString m_targetEncoding;
    QAction* m_findAction = nullptr;
    QAction* m_copyFileAction = nullptr;
    QAction* m_cancelAction = nullptr;
    FindScript* m_findScript = nullptr; // a child of the window
    // Set by "&Cancel" while a copy runs; read by the copying thread.
    std::atomic_bool m_stopCopy{false};
    bool m_copying = false;
    QAction* m_runAction = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_migrationAction = nullptr;
    QAction* m_encodingAction = nullptr;
    QMenu* m_recentFoldersMenu = nullptr;
    ConversionScript* m_conversionScript = nullptr;
    RunOptionMap m_runOptions;
    LogViewFeed m_logFeed;
    QTimer m_outputTimer;
    SecretStore m_passwordStore{"Migrava Commander", "Main Window//P"};
    bool m_toldPasswordNotSaved = false;
    QList<QPair<QString, int>> m_errorPlaces; // file and line of each error link
};
