// The main window's widgets, built in code: the two panel sides with their heads, the bottom tab
// area with the find results and the migration program's log, the command combo, the command
// buttons, the menus, the tool bar and the status bar.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Ui
{

// Holds plain pointers to the main window's actions, widgets and layouts, so that the window's
// code can reach them by name. setupUi creates the objects and fills the pointers, then has
// retranslateUi set the texts. The class deletes nothing: the objects belong to the window passed
// to setupUi through Qt's parents, so the pointers must not be used once that window is gone.
class MainWindow
{
public:
    QAction* actionShow_Selected;
    QAction* setFilterAction;
    QAction* actionFlat_List_View;
    QAction* actionSelect_Different_by_Size_2;
    QAction* actionSelect_Different_by_Content;
    QAction* actionShow_Dif_Files;
    QAction* syncBrowserAction;
    QAction* syncViewAction;
    QAction* connectionOptionsAction;
    QAction* aboutAction;
    QWidget* centralWidget;
    QVBoxLayout* verticalLayout_7;
    QSplitter* mainSplitter;
    // Holds the two sides next to each other; it is itself the upper part of mainSplitter.
    QSplitter* panelSplitter;
    QWidget* layoutWidget;
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayoutDiskLeft;
    QLabel* label_2;
    // The direction combo of the left side; targetCombo is its twin on the right.
    QComboBox* sourceCombo;
    QToolButton* toolButtonOptionLeft;
    QComboBox* leftDriveCombo;
    QPushButton* LeftRootPushButton;
    QPushButton* prevFolderLeftPushButton;
    QPushButton* openOppositeLeftButton;
    QPushButton* leftBrowseButton;
    QHBoxLayout* leftHeadLayout;
    QLabel* leftPathLabel;
    // setupUi leaves it empty below the left path label, as it does rightPanelLayout on the right.
    QVBoxLayout* leftPanelLayout;
    QWidget* layoutWidget1;
    QVBoxLayout* verticalLayout_2;
    QHBoxLayout* horizontalLayoutDiskRight;
    QLabel* label_3;
    QComboBox* targetCombo;
    QToolButton* toolButtonOptionRight;
    QComboBox* rightDriveCombo;
    QPushButton* RightRootPushButton;
    QPushButton* prevFolderRightPushButton;
    QPushButton* openOppositeRightButton;
    QPushButton* rightBrowseButton;
    QHBoxLayout* rightHeadLayout;
    QLabel* rightPathLabel;
    QVBoxLayout* rightPanelLayout;
    // Page 0 holds the search results and page 1 the log; retranslateUi relies on these indexes.
    QTabWidget* tabWidget;
    QWidget* SearchResultsTab;
    QVBoxLayout* verticalLayout_8;
    QTreeWidget* treeWidgetSearchResults;
    QWidget* LogViewTab;
    QHBoxLayout* horizontalLayout_2;
    QTextBrowser* textEditLogView;
    QHBoxLayout* horizontalLayout_3;
    QLabel* labeDisk;
    QComboBox* comboBoxEditCommand;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButtonView;
    QPushButton* pushButtonEdit;
    QPushButton* conversionButton;
    QPushButton* copyFilesButton;
    QPushButton* makeDirButton;
    QPushButton* removeButton;
    QLabel* labelProcessState;
    QPushButton* logViewButton;
    QMenuBar* menuBar;
    QMenu* menuNew;
    QMenu* menuView;
    // A submenu of menuView, although it carries the same title as menuCommand.
    QMenu* menuCommand_2;
    QMenu* menuCommand;
    QMenu* menuConversion;
    QMenu* menuOptions;
    QMenu* menuHelp;
    QToolBar* toolBar;
    QStatusBar* statusBar;

    // Call once per object, before any pointer is read.
    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
};

} // namespace Ui
