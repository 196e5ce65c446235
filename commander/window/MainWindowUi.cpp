// The main window's widgets.
#include "MainWindowUi.h"

#include <QCoreApplication>
#include <QSpacerItem>

namespace
{

// Builds the main window's actions, layouts, widgets and menus in code and sets their texts. Small
// helpers make named objects of one kind; BuildSide joins them into one panel side, and setupUi
// calls it twice and copies the returned pointers into the window's fields. setupUi ends with
// retranslateUi, which fetches its texts through tr and reads those fields, so it must not run
// before setupUi. Qt's parent and child tree owns the result: widgets and layouts made without a
// parent get one when they are added to a layout or a tab area.
QString tr(const char* text)
{
    // The context is part of the lookup key, so renaming it would lose the existing translations.
    // A text without a translation comes back as it was passed in.
    return QCoreApplication::translate("MainWindow", text);
}

// Takes any QObject, so widgets, layouts and actions all go through it, and hands back the same
// pointer in its own type. That lets one expression create, name and assign an object. findChild
// and style sheets look objects up by this name.
template <typename T> T* Named(T* object, const char* name)
{
    object->setObjectName(name);
    return object;
}

// The window is the parent and deletes the action with itself. The text stays empty until
// retranslateUi sets it.
QAction* Action(QMainWindow* window, const char* name, bool checkable)
{
    auto* action = Named(new QAction(window), name);
    action->setCheckable(checkable);
    return action;
}

QLabel* BoldLabel(QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(parent), name);
    // The label's font can't be changed in place: a copy is altered and set back, which keeps the
    // family and size the label already had.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// With takesFocus false, a click leaves the keyboard focus where it was. The active panel is found
// by focus (see activePanel in Panel.cpp), so a button that took the focus could change which side
// counts as active.
QPushButton* HeadButton(QWidget* parent, const char* name, bool takesFocus)
{
    auto* button = Named(new QPushButton(parent), name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // This caps the fixed size: a button whose size hint is larger than 25 by 20 is held to 25 by
    // 20.
    button->setMaximumSize(25, 20);
    if (!takesFocus)
        button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Refuses focus for the same reason as the head buttons: choosing an entry should not take the
// keyboard away from a file list.
QComboBox* HeadCombo(QWidget* parent, const char* name)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->setFocusPolicy(Qt::NoFocus);
    combo->setFrame(true);
    return combo;
}

QLabel* PathLabel(QWidget* parent, const char* name)
{
    auto* label = BoldLabel(parent, name);
    label->setMinimumHeight(25);
    label->setMaximumHeight(30);
    label->setFocusPolicy(Qt::ClickFocus);
    label->setFrameShape(QFrame::NoFrame);
    // By default a QLabel guesses whether its text is rich text. Plain text keeps a path literal:
    // a folder named "<b>x</b>" is shown with its tags and not as a bold x.
    label->setTextFormat(Qt::PlainText);
    // Lets the user mark a part of the path with the mouse, to copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The buttons may grow in width to share the row but keep their natural height.
QPushButton* CommandButton(QWidget* parent, const char* name)
{
    auto* button = Named(new QPushButton(parent), name);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// Carries the pointers of one side from BuildSide to setupUi. It owns nothing, so it can be copied
// and dropped freely. Its fields stand in the order of the name tables: widget takes name 0 and
// panel takes name 13.
struct Side
{
    QWidget* widget;
    QVBoxLayout* layout;
    QHBoxLayout* disk;
    QLabel* label;
    QComboBox* direction;
    QToolButton* option;
    QComboBox* drive;
    QPushButton* root;
    QPushButton* up;
    QPushButton* opposite;
    QPushButton* browse;
    QHBoxLayout* head;
    QLabel* path;
    // BuildSide adds this layout below the path and puts nothing in it; it is the place for the
    // side's content.
    QVBoxLayout* panel;
};

// Creates one side from top to bottom: the row of controls, the path row, then the empty panel
// layout. The names are taken by fixed index, so the table must hold 14 entries in the order used
// here.
Side BuildSide(QSplitter* splitter, const char* const names[14])
{
    Side s;
    // A QSplitter takes in a child widget as soon as it is created with the splitter as parent, so
    // no addWidget call is needed, and the order of the BuildSide calls sets the order on screen.
    s.widget = Named(new QWidget(splitter), names[0]);
    s.layout = Named(new QVBoxLayout(s.widget), names[1]);
    s.layout->setSpacing(6);
    s.layout->setContentsMargins(0, 0, 0, 0);
    s.disk = Named(new QHBoxLayout, names[2]);
    s.disk->setSpacing(6);
    s.label = BoldLabel(s.widget, names[3]);
    s.direction = HeadCombo(s.widget, names[4]);
    s.option = Named(new QToolButton(s.widget), names[5]);
    s.option->setFocusPolicy(Qt::NoFocus);
    s.drive = HeadCombo(s.widget, names[6]);
    s.root = HeadButton(s.widget, names[7], false);
    s.up = HeadButton(s.widget, names[8], false);
    s.opposite = HeadButton(s.widget, names[9], false);
    // The browse button is the only head button that accepts focus.
    s.browse = HeadButton(s.widget, names[10], true);
    s.browse->setIcon(QIcon(":/images/search.png"));
    // The casts give the list a single element type, without which the loop over different widget
    // classes would not compile. The list order is the order from left to right.
    for (QWidget* w :
         {static_cast<QWidget*>(s.label), static_cast<QWidget*>(s.direction), static_cast<QWidget*>(s.option),
          static_cast<QWidget*>(s.drive), static_cast<QWidget*>(s.root), static_cast<QWidget*>(s.up),
          static_cast<QWidget*>(s.opposite), static_cast<QWidget*>(s.browse)})
        s.disk->addWidget(w);
    // The spacer takes the spare width, so the controls stay together at the left. The layout owns
    // it.
    s.disk->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    s.layout->addLayout(s.disk);
    s.head = Named(new QHBoxLayout, names[11]);
    s.path = PathLabel(s.widget, names[12]);
    s.head->addWidget(s.path);
    s.layout->addLayout(s.head);
    s.panel = Named(new QVBoxLayout, names[13]);
    s.panel->setSpacing(6);
    s.layout->addLayout(s.panel);
    return s;
}

// Each position is tied to an index in BuildSide: entry 10, for example, names the browse button.
// Swapping two entries still compiles but gives two objects each other's names.
const char* const kLeftNames[14] = {"layoutWidget",
                                    "verticalLayout",
                                    "horizontalLayoutDiskLeft",
                                    "label_2",
                                    "sourceCombo",
                                    "toolButtonOptionLeft",
                                    "leftDriveCombo",
                                    "LeftRootPushButton",
                                    "prevFolderLeftPushButton",
                                    "openOppositeLeftButton",
                                    "leftBrowseButton",
                                    "leftHeadLayout",
                                    "leftPathLabel",
                                    "leftPanelLayout"};
// Must keep the same order as kLeftNames, since the same BuildSide code reads both tables.
const char* const kRightNames[14] = {"layoutWidget1",
                                     "verticalLayout_2",
                                     "horizontalLayoutDiskRight",
                                     "label_3",
                                     "targetCombo",
                                     "toolButtonOptionRight",
                                     "rightDriveCombo",
                                     "RightRootPushButton",
                                     "prevFolderRightPushButton",
                                     "openOppositeRightButton",
                                     "rightBrowseButton",
                                     "rightHeadLayout",
                                     "rightPathLabel",
                                     "rightPanelLayout"};

} // namespace

namespace Ui
{

// Must run once, before any field of the class is used. Objects are created before the code that
// links them: actions before menus, the central area before the bars, and the texts last.
void MainWindow::setupUi(QMainWindow* window)
{
    window->setObjectName("MainWindow");
    window->resize(772, 567);
    window->setDockOptions(QMainWindow::AnimatedDocks);
    actionShow_Selected = Action(window, "actionShow_Selected", true);
    setFilterAction = Action(window, "setFilterAction", false);
    actionFlat_List_View = Action(window, "actionFlat_List_View", true);
    actionSelect_Different_by_Size_2 = Action(window, "actionSelect_Different_by_Size_2", true);
    actionSelect_Different_by_Content = Action(window, "actionSelect_Different_by_Content", true);
    actionShow_Dif_Files = Action(window, "actionShow_Dif_Files", false);
    syncBrowserAction = Action(window, "syncBrowserAction", true);
    syncViewAction = Action(window, "syncViewAction", true);
    connectionOptionsAction = Action(window, "connectionOptionsAction", false);
    aboutAction = Action(window, "aboutAction", false);

    centralWidget = Named(new QWidget(window), "centralWidget");
    verticalLayout_7 = Named(new QVBoxLayout(centralWidget), "verticalLayout_7");
    verticalLayout_7->setSpacing(6);
    verticalLayout_7->setContentsMargins(11, 11, 11, 11);
    // The first child of this splitter is the pair of panels and the second is the tab area, so
    // the panels lie above the tabs and the user can drag the border between them.
    mainSplitter = Named(new QSplitter(Qt::Vertical, centralWidget), "mainSplitter");
    panelSplitter = Named(new QSplitter(Qt::Horizontal, mainSplitter), "panelSplitter");
    panelSplitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Built before the right side, which is what places it on the left of the splitter.
    const Side left = BuildSide(panelSplitter, kLeftNames);
    layoutWidget = left.widget;
    verticalLayout = left.layout;
    horizontalLayoutDiskLeft = left.disk;
    label_2 = left.label;
    sourceCombo = left.direction;
    toolButtonOptionLeft = left.option;
    leftDriveCombo = left.drive;
    LeftRootPushButton = left.root;
    prevFolderLeftPushButton = left.up;
    openOppositeLeftButton = left.opposite;
    leftBrowseButton = left.browse;
    leftHeadLayout = left.head;
    leftPathLabel = left.path;
    leftPanelLayout = left.panel;

    const Side right = BuildSide(panelSplitter, kRightNames);
    layoutWidget1 = right.widget;
    verticalLayout_2 = right.layout;
    horizontalLayoutDiskRight = right.disk;
    label_3 = right.label;
    targetCombo = right.direction;
    toolButtonOptionRight = right.option;
    rightDriveCombo = right.drive;
    RightRootPushButton = right.root;
    prevFolderRightPushButton = right.up;
    openOppositeRightButton = right.opposite;
    rightBrowseButton = right.browse;
    rightHeadLayout = right.head;
    rightPathLabel = right.path;
    rightPanelLayout = right.panel;

    // Created after panelSplitter with the same parent, and so placed below it.
    tabWidget = Named(new QTabWidget(mainSplitter), "tabWidget");
    tabWidget->setFocusPolicy(Qt::NoFocus);
    tabWidget->setTabShape(QTabWidget::Rounded);
    tabWidget->setUsesScrollButtons(false);
    SearchResultsTab = Named(new QWidget, "SearchResultsTab");
    verticalLayout_8 = Named(new QVBoxLayout(SearchResultsTab), "verticalLayout_8");
    treeWidgetSearchResults = Named(new QTreeWidget(SearchResultsTab), "treeWidgetSearchResults");
    treeWidgetSearchResults->headerItem()->setText(0, "1");
    verticalLayout_8->addWidget(treeWidgetSearchResults);
    // The titles are empty here. retranslateUi sets them by index, 0 for the search results and 1
    // for the log, so a tab inserted before or between these needs those indexes changed too.
    tabWidget->addTab(SearchResultsTab, QString());
    LogViewTab = Named(new QWidget, "LogViewTab");
    horizontalLayout_2 = Named(new QHBoxLayout(LogViewTab), "horizontalLayout_2");
    textEditLogView = Named(new QTextBrowser(LogViewTab), "textEditLogView");
    horizontalLayout_2->addWidget(textEditLogView);
    tabWidget->addTab(LogViewTab, QString());
    tabWidget->setCurrentIndex(0);
    verticalLayout_7->addWidget(mainSplitter);

    horizontalLayout_3 = Named(new QHBoxLayout, "horizontalLayout_3");
    horizontalLayout_3->setSpacing(6);
    labeDisk = Named(new QLabel(centralWidget), "labeDisk");
    comboBoxEditCommand = Named(new QComboBox(centralWidget), "comboBoxEditCommand");
    comboBoxEditCommand->setEditable(true);
    // A command confirmed with Enter goes to the top of the list. As duplicates are not enabled on
    // the combo, a text that is already listed is not inserted a second time.
    comboBoxEditCommand->setInsertPolicy(QComboBox::InsertAtTop);
    comboBoxEditCommand->setFocusPolicy(Qt::NoFocus);
    comboBoxEditCommand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLayout_3->addWidget(labeDisk);
    horizontalLayout_3->addWidget(comboBoxEditCommand);
    verticalLayout_7->addLayout(horizontalLayout_3);

    horizontalLayout = Named(new QHBoxLayout, "horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    pushButtonView = CommandButton(centralWidget, "pushButtonView");
    pushButtonEdit = CommandButton(centralWidget, "pushButtonEdit");
    conversionButton = CommandButton(centralWidget, "conversionButton");
    copyFilesButton = CommandButton(centralWidget, "copyFilesButton");
    makeDirButton = CommandButton(centralWidget, "makeDirButton");
    removeButton = CommandButton(centralWidget, "removeButton");
    // The list order is the order on screen and follows the function keys in the captions, F3 to
    // F8.
    for (QPushButton* b :
         {pushButtonView, pushButtonEdit, conversionButton, copyFilesButton, makeDirButton, removeButton})
        horizontalLayout->addWidget(b);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelProcessState = Named(new QLabel(centralWidget), "labelProcessState");
    horizontalLayout->addWidget(labelProcessState);
    // Made without CommandButton, so it keeps the default size policy and does not stretch with
    // the row. Being checkable, it stays down to show its state.
    logViewButton = Named(new QPushButton(centralWidget), "logViewButton");
    logViewButton->setCheckable(true);
    horizontalLayout->addWidget(logViewButton);
    verticalLayout_7->addLayout(horizontalLayout);
    window->setCentralWidget(centralWidget);

    menuBar = Named(new QMenuBar(window), "menuBar");
    menuNew = Named(new QMenu(menuBar), "menuNew");
    menuView = Named(new QMenu(menuBar), "menuView");
    // Its parent is the View menu and not the bar, because it is attached there as a submenu
    // below.
    menuCommand_2 = Named(new QMenu(menuView), "menuCommand_2");
    menuCommand = Named(new QMenu(menuBar), "menuCommand");
    menuConversion = Named(new QMenu(menuBar), "menuConversion");
    menuOptions = Named(new QMenu(menuBar), "menuOptions");
    menuHelp = Named(new QMenu(menuBar), "menuHelp");
    window->setMenuBar(menuBar);
    // QMainWindow::saveState and restoreState know a tool bar by its object name, so changing the
    // name makes a saved tool bar position unusable.
    toolBar = Named(new QToolBar(window), "toolBar");
    window->addToolBar(Qt::TopToolBarArea, toolBar);
    statusBar = Named(new QStatusBar(window), "statusBar");
    window->setStatusBar(statusBar);

    // Sets the order of the menu bar. menuCommand_2 is left out because it belongs to menuView;
    // menuNew and menuConversion get no entries in this method.
    for (QMenu* m : {menuNew, menuView, menuCommand, menuConversion, menuOptions, menuHelp})
        menuBar->addAction(m->menuAction());
    menuView->addAction(actionShow_Selected);
    menuView->addAction(setFilterAction);
    menuView->addAction(menuCommand_2->menuAction());
    menuCommand_2->addAction(actionFlat_List_View);
    menuCommand->addAction(actionSelect_Different_by_Size_2);
    menuCommand->addAction(actionSelect_Different_by_Content);
    menuCommand->addAction(actionShow_Dif_Files);
    menuCommand->addSeparator();
    menuCommand->addAction(syncBrowserAction);
    menuCommand->addAction(syncViewAction);
    menuOptions->addAction(connectionOptionsAction);
    menuHelp->addAction(aboutAction);

    // Each call links one pair, so the next call starts with the widget the last one ended with:
    // View, Edit, Log view, Convert.
    QWidget::setTabOrder(pushButtonView, pushButtonEdit);
    QWidget::setTabOrder(pushButtonEdit, logViewButton);
    QWidget::setTabOrder(logViewButton, conversionButton);
    // Qt orders only widgets that take focus: the buttons give it up once they are in order.
    for (QPushButton* b : {pushButtonView, pushButtonEdit, conversionButton, copyFilesButton, makeDirButton,
                           removeButton, logViewButton})
        b->setFocusPolicy(Qt::NoFocus);
    // Comes last because it touches the tabs, menus and buttons created above.
    retranslateUi(window);
}

// Sets texts only and creates nothing, so it can be called again after the application's
// translator has changed. The window argument is not used.
void MainWindow::retranslateUi(QMainWindow*)
{
    actionShow_Selected->setText(tr("Show Selected"));
    setFilterAction->setText(tr("Set Filter"));
    actionFlat_List_View->setText(tr("Flat List View"));
    actionSelect_Different_by_Size_2->setText(tr("Select Different by Size"));
    actionSelect_Different_by_Content->setText(tr("Select Different by Content"));
    actionShow_Dif_Files->setText(tr("Compare by Content"));
    syncBrowserAction->setText(tr("Sync Browser"));
    syncViewAction->setText(tr("Sync View"));
    connectionOptionsAction->setText(tr("Connection..."));
    aboutAction->setText(tr("About"));
    label_2->setText(tr("Source"));
    toolButtonOptionLeft->setText(tr("..."));
    toolButtonOptionLeft->setToolTip(tr("Enter source details"));
    label_3->setText(tr("Target"));
    toolButtonOptionRight->setText(tr("..."));
    toolButtonOptionRight->setToolTip(tr("Enter target details"));
    for (QPushButton* root : {LeftRootPushButton, RightRootPushButton})
    {
        // The root of the one drive.
        root->setText("/");
        root->setToolTip(tr("Go to root directory"));
    }
    for (QPushButton* up : {prevFolderLeftPushButton, prevFolderRightPushButton})
    {
        up->setText(tr(".."));
        up->setToolTip(tr("Go to parent directory"));
    }
    openOppositeLeftButton->setText(tr(">"));
    openOppositeLeftButton->setToolTip(tr("Go to this directory on the right"));
    openOppositeRightButton->setText(tr("<"));
    openOppositeRightButton->setToolTip(tr("Go to this directory on the left"));
    // A placeholder until a real path is set. Another call of this method puts it back, so the
    // paths must then be set again.
    leftPathLabel->setText(tr("TextLabel"));
    rightPathLabel->setText(tr("TextLabel"));
    tabWidget->setTabText(0, tr("Search Results"));
    tabWidget->setTabText(1, tr("Log View"));
    labeDisk->setText(tr("Commands:"));
    pushButtonView->setText(tr("F3 - View"));
    pushButtonEdit->setText(tr("F4 - Edit"));
    conversionButton->setText(tr("F5 - Convert"));
    copyFilesButton->setText(tr("F6 - Copy"));
    makeDirButton->setText(tr("F7 - Make Dir"));
    removeButton->setText(tr("F8 - Remove"));
    logViewButton->setText(tr("Log view"));
    menuNew->setTitle(tr("File"));
    menuView->setTitle(tr("View"));
    // Two menus share this title: this one is the submenu of View, the next is a menu of the bar.
    menuCommand_2->setTitle(tr("Command"));
    menuCommand->setTitle(tr("Command"));
    menuConversion->setTitle(tr("Conversion"));
    menuOptions->setTitle(tr("Options"));
    menuHelp->setTitle(tr("Help"));
    // The window title is the name under which QMainWindow lists the tool bar in its context menu.
    toolBar->setWindowTitle(tr("toolBar"));
}

} // namespace Ui
