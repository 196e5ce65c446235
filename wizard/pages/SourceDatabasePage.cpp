// The source-database page.
#include "SourceDatabasePage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

#include <climits>

#include "DataExchangeManager.h"
#include "DataSources.h"
#include "DatabaseInfo.h"
#include "DbmsIdentification.h"
#include "MVELog.h"
#include "MVEProfiler.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "NewDataSourceDialog.h"
#include "WzdPages.h"
#include "WzdPictures.h"

namespace
{

// Lets the user pick an ODBC data source, listed or as a file, with a user and password, and reads
// that database when Next is clicked. The members hold the page's state: DoDataExchange copies the
// controls into them or writes them back, and SetOptionValue and GetOptionValue reach the same
// members through option ids. The handlers save the controls first, then change members, then
// write the members back; without the first step the write-back would undo what was just typed.
// QueryNextPage loads the chosen source, hands its XML on as option 507 and empties the selection
// lists made for the previous source.
enum : int
{
    kSourceKind = 26,
    kDsn = 27,
    kFileDsn = 28,
    kUser = 29,
    kPassword = 30,
    kSavePassword = 31,
    kProjectFile = 507,
};

// Every object kind of the loader.
constexpr uint32_t kEveryKind = 0x1ffff;

// The per-kind selection lists a new source empties (EXPORTSCHEMAS, 478, keeps its value).
constexpr int kSelectionLists[] = {477, 479, 481, 482, 483, 484, 485, 486, 487, 480, 488, 489, 490};

QLabel* Label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// Returns the first match in list order, ignoring case: with "Sales" and "SalesOld" listed,
// "sales" gives 0. An empty prefix matches the first item, so the caller has to rule it out.
int FindPrefix(const QComboBox& list, const QString& prefix)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

CSourceDatabasePage::CSourceDatabasePage(const QString& title, QWidget* parent)
    : CWzdPage(kSourceKind, kSavePassword, IDD_SOURCE_DATABASE, title, parent)
{
    setSubTitle("Choose a Source Database");
    auto* layout = new QGridLayout(this);
    auto* watermark = new QLabel(this);
    // The numeric object names are the control ids that GetPageOptionItemsID answers with, so the
    // two must stay in step.
    watermark->setObjectName("1024");
    watermark->setPixmap(LoadDatabaseBitmap(541));
    watermark->setAlignment(Qt::AlignCenter);
    layout->addWidget(watermark, 0, 0, 9, 1, Qt::AlignTop);

    m_listKind = new QRadioButton("User/System DSN:", this);
    m_listKind->setObjectName("1159");
    m_fileKind = new QRadioButton("File DSN:", this);
    m_fileKind->setObjectName("1160");
    auto* kinds = new QButtonGroup(this);
    // The button ids 0 and 1 are the same values m_kind takes for a listed and a file source.
    kinds->addButton(m_listKind, 0);
    kinds->addButton(m_fileKind, 1);
    layout->addWidget(m_listKind, 0, 1);
    m_dsnList = new QComboBox(this);
    m_dsnList->setObjectName("1000");
    m_dsnList->setEditable(false);
    layout->addWidget(m_dsnList, 0, 2);
    auto* create = new QPushButton("New...", this);
    create->setObjectName("1012");
    layout->addWidget(create, 0, 3);
    m_driver = new QLabel(this);
    m_driver->setObjectName("1005");
    layout->addWidget(m_driver, 1, 2, 1, 2);

    layout->addWidget(m_fileKind, 2, 1);
    m_fileDsnEdit = new QLineEdit(this);
    m_fileDsnEdit->setObjectName("1161");
    layout->addWidget(m_fileDsnEdit, 2, 2);
    auto* browse = new QPushButton("...", this);
    browse->setObjectName("1014");
    layout->addWidget(browse, 2, 3);

    layout->addWidget(Label("User Name:", this), 4, 1);
    m_userEdit = new QLineEdit(this);
    m_userEdit->setObjectName("1002");
    layout->addWidget(m_userEdit, 4, 2, 1, 2);
    layout->addWidget(Label("Password:", this), 5, 1);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName("1004");
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_passwordEdit, 5, 2, 1, 2);
    m_savePasswordBox = new QCheckBox("Save Password", this);
    m_savePasswordBox->setObjectName("1190");
    layout->addWidget(m_savePasswordBox, 6, 2, 1, 2);
    // Row 8 holds nothing but the end of the picture, which spans rows 0 to 8, so it takes the
    // spare height and keeps the fields together at the top.
    layout->setRowStretch(8, 1);
    layout->setColumnStretch(2, 1);

    // These signals come from the user's actions, not from setChecked, setText or setCurrentIndex,
    // so RefreshControls can write the controls without calling the handlers again. User, password
    // and the save box have no handler; they are read at the next DoDataExchange(true).
    connect(kinds, &QButtonGroup::idClicked, this, [this](int) { OnKindOrPathChanged(); });
    connect(m_fileDsnEdit, &QLineEdit::textEdited, this, [this](const QString&) { OnKindOrPathChanged(); });
    connect(m_dsnList, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSelChangeDSN(); });
    connect(create, &QPushButton::clicked, this, [this] { OnNewDataSource(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseFileDSN(); });
}

// Without a sheet or application a static list stands in, so callers can use the reference
// unchecked. That list is shared by all pages in this state.
CDataSources& CSourceDatabasePage::DataSources() const
{
    if (Sheet() != nullptr && Sheet()->App() != nullptr)
        return Sheet()->App()->GetDataSources();
    static CDataSources none;
    return none;
}

// Unlike DataSources this can give null, which QueryNextPage checks before it reads anything.
CDatabaseInfo* CSourceDatabasePage::Loader() const
{
    return Sheet() != nullptr && Sheet()->App() != nullptr ? &Sheet()->App()->GetSourceLoader() : nullptr;
}

// The base class handles the value first and its result is returned unchanged; a null value stops
// there and leaves the members alone.
bool CSourceDatabasePage::SetOptionValue(int id, disp::Variant* value)
{
    const bool result = CWzdPage::SetOptionValue(id, value);
    if (value == nullptr)
        return result;
    const std::string text = VariantToText(*value);
    switch (id)
    {
    case kSourceKind:
        // Text that is not a number becomes 0 here, which selects the listed kind.
        m_kind = std::atoi(text.c_str());
        break;
    case kDsn:
        // Only the name is kept, as the list may not be filled yet. FirstSelectDSN later turns it
        // into a list position.
        m_optionDsn = text;
        break;
    case kFileDsn:
        m_fileDsn = text;
        break;
    case kUser:
        m_user = text;
        break;
    case kPassword:
        m_password = text;
        break;
    case kSavePassword:
        m_savePassword = std::atoi(text.c_str());
        break;
    default:
        break;
    }
    // Before the first OnSetActive there is nothing to show yet, and during an exchange a second
    // one would be nested inside the first.
    if (m_initialised && !m_exchanging)
        DoDataExchange(false);
    return result;
}

bool CSourceDatabasePage::GetOptionValue(int id, disp::Variant* value)
{
    const bool result = CWzdPage::GetOptionValue(id, value);
    if (value == nullptr)
        return result;
    switch (id)
    {
    case kSourceKind:
        *value = disp::Variant::FromInt32(m_kind);
        break;
    // Answers with the full name of the selected list entry, not with the text kept in
    // m_optionDsn, which may be only its beginning. No selection, or an index past the end, gives
    // an empty text.
    case kDsn:
        *value = disp::Variant::FromText(m_selected >= 0 && m_selected < m_dsnList->count()
                                             ? m_dsnList->itemText(m_selected).toStdString()
                                             : std::string());
        break;
    case kFileDsn:
        *value = disp::Variant::FromText(m_fileDsn);
        break;
    case kUser:
        *value = disp::Variant::FromText(m_user);
        break;
    case kPassword:
        *value = disp::Variant::FromText(m_password);
        break;
    case kSavePassword:
        *value = disp::Variant::FromInt32(m_savePassword);
        break;
    default:
        break;
    }
    return result;
}

// The two sources exclude each other: the listed one is enabled for kind 0 and the file for kind
// 1. While the kind is still -1, neither is.
bool CSourceDatabasePage::IsOptionEnabled(int id)
{
    bool result = CWzdPage::IsOptionEnabled(id);
    if (id == kDsn)
        result = result && m_kind == 0;
    else if (id == kFileDsn)
        result = result && m_kind == 1;
    return result;
}

// An option is valid when the base class accepts it and it has a value. User and password count
// here, although IsNextBtnEnable does not ask for them.
bool CSourceDatabasePage::IsOptionValid(int id)
{
    bool result = CWzdPage::IsOptionValid(id);
    switch (id)
    {
    case kDsn:
        return result && m_selected >= 0;
    case kFileDsn:
        return result && !m_fileDsn.empty();
    case kUser:
        return result && !m_user.empty();
    case kPassword:
        return result && !m_password.empty();
    default:
        return result;
    }
}

void CSourceDatabasePage::GetPageOptionItemsID(int id, std::vector<int>& controls)
{
    // Cleared first, so an option without an entry here yields an empty list and not the caller's
    // earlier contents.
    controls.clear();
    if (id == kDsn)
        controls = {1000, 1012, 1005};
    else if (id == kFileDsn)
        controls = {1161, 1014};
}

// The table and count passed in are ignored; the valid names are read afresh from the data
// sources.
void CSourceDatabasePage::SetOptionValidValues(int id, const void*, int)
{
    if (id == kDsn)
        FillDSNCombo();
}

// Works from the members, so the controls must have been saved before the wizard buttons are
// updated. A kind other than 0 or 1 keeps Next disabled.
bool CSourceDatabasePage::IsNextBtnEnable()
{
    if (m_kind == 0)
        return m_selected >= 0;
    if (m_kind == 1)
        return !m_fileDsn.empty();
    return false;
}

// Adds the names that are missing and removes none, so a repeated call keeps the existing items
// and the selection.
int CSourceDatabasePage::FillDSNCombo()
{
    CDataSources& sources = DataSources();
    sources.Load();
    int last = -1;
    for (size_t i = 0; i < sources.m_entries.size(); ++i)
    {
        const QString name = QString::fromStdString(sources.m_entries[i].m_name);
        // MatchFixedString ignores case, so "SALES" is not added beside "Sales".
        if (m_dsnList->findText(name, Qt::MatchFixedString) >= 0)
            continue;
        // Sorted without case, as the list's own order.
        int at = 0;
        while (at < m_dsnList->count() && m_dsnList->itemText(at).compare(name, Qt::CaseInsensitive) < 0)
            ++at;
        // An insertion at or before the selection pushes it down by one. With "Alpha" and "Sales"
        // listed and 1 selected, "orders" goes in at 1 and the selection becomes 2, still "Sales".
        // A selection of -1 is never moved.
        if (m_selected >= at)
            ++m_selected;
        // The item carries its index in m_entries, because the sorted position in the combo
        // differs from the order of the data sources.
        m_dsnList->insertItem(at, name, static_cast<int>(i));
        last = at;
    }
    return last;
}

void CSourceDatabasePage::DetectDbms(const std::string& name)
{
    m_dbmsType = GetDbmsTypeFromName(m_driverDescription, name);
    // The subtype is looked up for type 3 only; for other types -2 stands for none.
    m_subType = m_dbmsType == 3 ? GetSybaseSubType(m_driverDescription, name) : -2;
}

int CSourceDatabasePage::FirstSelectDSN()
{
    // The empty name is caught here, since FindPrefix would match it with the first entry.
    m_selected = m_optionDsn.empty() ? -1 : FindPrefix(*m_dsnList, QString::fromStdString(m_optionDsn));
    if (m_selected >= 0)
    {
        const int entry = m_dsnList->itemData(m_selected).toInt();
        const CDataSources& sources = DataSources();
        // The stored index is checked against the present entries, as the sources can be loaded
        // again after the item was made.
        if (entry >= 0 && static_cast<size_t>(entry) < sources.m_entries.size())
        {
            m_driverDescription = sources.m_entries[static_cast<size_t>(entry)].m_description;
            DetectDbms(m_dsnList->itemText(m_selected).toStdString());
        }
    }
    m_dsnList->setCurrentIndex(m_selected);
    return m_selected;
}

void CSourceDatabasePage::DoDataExchange(bool save)
{
    m_exchanging = true;
    if (save)
    {
        m_selected = m_dsnList->currentIndex();
        m_fileDsn = m_fileDsnEdit->text().toStdString();
        // With neither button checked the former kind stays, so an unset -1 is not turned into a
        // choice.
        m_kind = m_listKind->isChecked() ? 0 : m_fileKind->isChecked() ? 1 : m_kind;
        m_user = m_userEdit->text().toStdString();
        m_password = m_passwordEdit->text().toStdString();
        m_savePassword = m_savePasswordBox->isChecked() ? 1 : 0;
    }
    else
        RefreshControls();
    const std::string folder =
        Sheet() != nullptr && Sheet()->App() != nullptr ? Sheet()->App()->GetProjectFolder() : std::string();
    // A different project folder means different options: the source is selected again from the
    // option name, and m_reloadNeeded makes the next QueryNextPage read the database even if
    // source and user are the same.
    if (folder != m_projectFolderSeen)
    {
        FirstSelectDSN();
        m_projectFolderSeen = folder;
        m_reloadNeeded = true;
        RefreshControls();
    }
    // Carries out a request left by SetRefreshDSNList. Clearing the combo first lets FillDSNCombo
    // store new indexes with the names; the selection is dropped because its old position no
    // longer means anything.
    if (m_refreshList)
    {
        m_dsnList->clear();
        m_selected = -1;
        FillDSNCombo();
        m_refreshList = false;
        RefreshControls();
    }
    m_exchanging = false;
}

void CSourceDatabasePage::RefreshControls()
{
    // An index past the end is shown as no selection; -1 passes the test and means the same.
    m_dsnList->setCurrentIndex(m_selected < m_dsnList->count() ? m_selected : -1);
    m_driver->setText(QString::fromStdString(m_driverDescription));
    m_fileDsnEdit->setText(QString::fromStdString(m_fileDsn));
    m_listKind->setChecked(m_kind == 0);
    // In an exclusive group the checked button cannot be unchecked directly, so a change of kind
    // takes effect through the call that passes true.
    m_fileKind->setChecked(m_kind == 1);
    m_userEdit->setText(QString::fromStdString(m_user));
    m_passwordEdit->setText(QString::fromStdString(m_password));
    m_savePasswordBox->setChecked(m_savePassword != 0);
}

void CSourceDatabasePage::OnSetActive()
{
    if (!m_initialised)
    {
        m_initialised = true;
        InitOptions();
        FirstSelectDSN();
        // Noting the folder now keeps the exchange below from taking the first display for a
        // project change and forcing a reload.
        m_projectFolderSeen = Sheet() != nullptr && Sheet()->App() != nullptr
                                  ? Sheet()->App()->GetProjectFolder()
                                  : std::string();
    }
    DoDataExchange(false);
    CWzdPage::OnSetActive();
}

void CSourceDatabasePage::OnKindOrPathChanged()
{
    DoDataExchange(true);
    UpdateCtrlsState();
    UpdateWizardButtons();
    DoDataExchange(false);
}

void CSourceDatabasePage::OnSelChangeDSN()
{
    // Brings the combo's current index into m_selected, on which the rest of the method depends.
    DoDataExchange(true);
    if (m_selected < 0)
        return;
    const int entry = m_dsnList->itemData(m_selected).toInt();
    const CDataSources& sources = DataSources();
    // An entry outside the list (a stale item) is ignored.
    if (entry < 0 || static_cast<size_t>(entry) >= sources.m_entries.size())
        return;
    const std::string& description = sources.m_entries[static_cast<size_t>(entry)].m_description;
    // Must come before the next assignment, which overwrites the description it is compared with.
    m_sourceChanged = description != m_driverDescription;
    m_driverDescription = description;
    DetectDbms(m_dsnList->itemText(m_selected).toStdString());
    UpdateCtrlsState();
    UpdateWizardButtons();
    DoDataExchange(false);
}

void CSourceDatabasePage::OnNewDataSource()
{
    DoDataExchange(true);
    CNewDataSourceDialog dialog(window());
    // Create runs only after the dialog was accepted. A failure is logged and the list is still
    // refilled, which then simply finds nothing new.
    if (dialog.exec() == QDialog::Accepted && !dialog.Create())
        LogTraceF("\nNew data source: %s", dialog.GetError().c_str());
    const int added = FillDSNCombo();
    if (added >= 0)
    {
        m_selected = added;
        // Setting the index in code does not emit activated, so OnSelChangeDSN is called by hand.
        // The index has to be set first, because that method starts by reading it back from the
        // combo.
        m_dsnList->setCurrentIndex(added);
        OnSelChangeDSN();
    }
    m_dsnList->setFocus();
    UpdateCtrlsState();
    UpdateWizardButtons();
    DoDataExchange(false);
}

void CSourceDatabasePage::OnBrowseFileDSN()
{
    DoDataExchange(true);
    char folder[PATH_MAX] = {0};
    // The working directory is noted and restored after the dialog, so relative paths keep their
    // meaning whatever the dialog does. If it cannot be read, no return is tried.
    const bool remembered = getcwd(folder, sizeof folder) != nullptr;
    const QString path = QFileDialog::getOpenFileName(this, "Open", QString::fromStdString(m_fileDsn),
                                                      "ODBC File Data Sources (*.dsn);;All Files (*)");
    // A cancelled dialog gives an empty path, and the former file stays.
    if (!path.isEmpty())
        m_fileDsn = path.toStdString();
    if (remembered && chdir(folder) != 0)
        LogTraceF("\nCannot return to the folder %s", folder);
    UpdateCtrlsState();
    UpdateWizardButtons();
    DoDataExchange(false);
}

bool CSourceDatabasePage::QueryNextPage()
{
    DoDataExchange(true);
    CDatabaseInfo* loader = Loader();
    if (loader == nullptr)
        return false;
    const std::string dataSource =
        m_kind == 0 ? (m_selected >= 0 ? m_dsnList->itemText(m_selected).toStdString() : std::string())
                    : m_fileDsn;
    // The same source and user with no reload pending let the page pass at once. Going back and
    // then Next again therefore keeps the selections made on later pages.
    if (dataSource == loader->GetDataSource() && m_user == loader->GetUserName() && !m_reloadNeeded)
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LogTraceF("\nSource database: connecting to %s as %s", dataSource.c_str(), m_user.c_str());
    std::string xml;
    std::string error;
    const bool loaded = loader->Load(dataSource, m_user, m_password, kEveryKind, xml, error,
                                     Sheet()->App()->GetLog(), Sheet()->App()->GetProfiler());
    m_reloadNeeded = false;
    // The wait cursor is removed before any message box can open.
    QApplication::restoreOverrideCursor();
    std::string text;
    // Old error information is cleared, so that what GetErrorInfo returns below belongs to this
    // transformation.
    disp::ClearErrorInfo();
    bool result = false;
    if (CDataExchangeManager::ApplyXSLT(error, 1224, text, nullptr, false) != 0)
    {
        std::string source;
        std::string description;
        disp::GetErrorInfo(source, description);
        QMessageBox::critical(this, windowTitle(), QString::fromStdString("MSXML Error " + description));
    }
    else if (loaded)
    {
        // The messages are transformed after a successful load too. No text means go on; otherwise
        // the user sees it and decides, and No is treated like a failed load.
        result = text.empty() ||
                 QMessageBox::question(this, title(),
                                       QString::fromStdString(text) + "\nWould you like to continue?",
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    else
        QMessageBox::critical(this, title(), QString::fromStdString(text));
    // A failed, unreadable or declined load ends here, before any option is touched, so the
    // project option and the selection lists keep their values.
    if (!result)
    {
        loader->Clear();
        return false;
    }
    IOptionExchange* exchange = GetOptionExchange();
    disp::Variant project = disp::Variant::FromText(xml);
    exchange->SetOptionValue(kProjectFile, &project);
    // The old selections name objects of the previous source, so each list is set to empty text.
    for (const int id : kSelectionLists)
    {
        disp::Variant empty = disp::Variant::FromText(std::string());
        exchange->SetOptionValue(id, &empty);
    }
    return true;
}
