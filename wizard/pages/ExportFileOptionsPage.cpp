// The export file options page.
#include "ExportFileOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataExchangeManager.h"
#include "ExitConfirm.h"
#include "FolderDialog.h"
#include "WzdPages.h"

namespace
{

// Ids 93 and 103 fall within the page's range of 92 to 106 but are not kept here, so
// SetOptionValue hands them to the base class and GetOptionValue returns false for them.
const PageOptionMember kMembers[] = {
    {92, true, 0},   {94, true, 0},  {95, true, 0},    {96, false, 0}, {97, false, 0},
    {98, false, 0},  {99, true, 0},  {100, false, -1}, {101, true, 0}, {102, false, 1},
    {104, false, 0}, {105, true, 0}, {106, false, 0},
};

constexpr int kLobsInFile = 100;
constexpr int kFormat = 61;
constexpr int kExportData = 462;
constexpr int kNeverShowExportData = 463;
constexpr int kUseDataMigrationTool = 187;

// Writes a number through the option exchange and not into m_members, which lets the same helper
// set options outside this page's range, such as 462 and 463.
void SetExchange(int id, int value)
{
    disp::Variant v = disp::Variant::FromInt32(value);
    GetOptionExchange()->SetOptionValue(id, &v);
}

} // namespace

// Builds the controls and ties them to option ids. The object names are the control numbers that
// GetPageOptionItemsID returns, so the two must stay in step. The connected signals textEdited,
// clicked and activated are raised by the user and not by setText, setChecked or setCurrentIndex,
// so loading the controls does not run Changed.
CExportFileOptionsPage::CExportFileOptionsPage(const QString& title, QWidget* parent)
    : CWzdPage(92, 106, IDD_EXPORT_FILE_OPTIONS, title, parent), m_members(kMembers)
{
    setSubTitle("Export output options.");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Registering the edit in m_edits is what includes it in saving and loading, since
    // SaveCtrlsState and UpdateCtrlsState walk that map. The check lambda does the same with
    // m_checks.
    const auto edit = [this](int id, const char* control)
    {
        auto* line = new QLineEdit(this);
        line->setObjectName(control);
        m_edits[id] = line;
        connect(line, &QLineEdit::textEdited, this, [this] { Changed(); });
        return line;
    };
    const auto check = [this](int id, const char* control, const char* text)
    {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(control);
        m_checks[id] = box;
        connect(box, &QCheckBox::clicked, this, [this] { Changed(); });
        return box;
    };
    // Puts the edit and its button in one widget so that they fill a single form row. The button
    // captures the option id by value, and that id tells OnBrowseDirectory which folder to change.
    const auto withBrowse = [this](QLineEdit* line, const char* control, int id)
    {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(line, 1);
        auto* browse = new QPushButton("...", row);
        browse->setObjectName(control);
        rowLayout->addWidget(browse);
        connect(browse, &QPushButton::clicked, this, [this, id] { OnBrowseDirectory(id); });
        return row;
    };
    form->addRow("Export directory:", withBrowse(edit(92, "1029"), "1030", 92));
    form->addRow("Report path name:", edit(94, "1086"));
    form->addRow("Log file name:", edit(95, "1083"));
    // This edit gets no row in the form and is hidden, as it would otherwise be drawn over the
    // page. It is still in m_edits, so option 99 is loaded and saved with the others.
    QLineEdit* clob = edit(99, "1077");
    clob->hide();
    m_lobsInFile = new QComboBox(this);
    m_lobsInFile->setObjectName("1369");
    // The order of the items matters: SaveCtrlsState stores the current index, so "Yes" is 0 and
    // "Default" is 1 in option 100. The item data is not read.
    m_lobsInFile->addItem("Yes", 0);
    m_lobsInFile->addItem("Default", 1);
    connect(m_lobsInFile, QOverload<int>::of(&QComboBox::activated), this, [this] { Changed(); });
    form->addRow("Write the LOB data inside the text file", m_lobsInFile);
    form->addRow("Directory for LOB files:", withBrowse(edit(101, "1031"), "1032", 101));
    layout->addLayout(form);
    layout->addWidget(check(102, "1375", "Create a LOB subdirectory for each table"));
    auto* parts = new QHBoxLayout;
    parts->addWidget(check(104, "1073", "Divide data file into parts of "));
    parts->addWidget(edit(105, "1080"));
    layout->addLayout(parts);
    layout->addWidget(check(106, "1075", "Skip data export if data files already exist"));
    layout->addWidget(check(96, "1049", "Continue when an error occurs"));
    layout->addWidget(check(97, "1537", "Generate detail report"));
    layout->addWidget(check(98, "1084", "Run in trace mode"));
    layout->addStretch();
}

bool CExportFileOptionsPage::SetOptionValue(int id, disp::Variant* value)
{
    if (!m_members.Set(id, value))
        return CWzdPage::SetOptionValue(id, value);
    return true;
}

bool CExportFileOptionsPage::GetOptionValue(int id, disp::Variant* value)
{
    if (!m_members.Keeps(id))
        return false;
    return m_members.Get(id, value);
}

// The LOB options form a chain: 101 follows 102, and 102 needs 100 to be enabled and equal to 1.
// For target 12 with option 61 at 0, option 100 is disabled and so are 102 and 101. Option 101
// depends on whether 102 is enabled, not on whether its box is checked.
bool CExportFileOptionsPage::IsOptionEnabled(int id)
{
    switch (id)
    {
    case kLobsInFile:
    {
        const int target = TargetDbmsType();
        if (target == 2 || target == 3 || target == 4)
            return false;
        return !(target == 12 && ExchangeInt(kFormat) == 0);
    }
    case 102:
        return IsOptionEnabled(kLobsInFile) && m_members.Int(kLobsInFile) == 1;
    case 101:
        return IsOptionEnabled(102);
    case 105:
        return m_members.Int(104) != 0;
    default:
        return true;
    }
}

// Only emptiness is tested, and a disabled option is not exempt: an empty 101 is invalid even when
// the LOB chain has disabled it.
bool CExportFileOptionsPage::IsOptionValid(int id)
{
    switch (id)
    {
    case 92:
    case 94:
    case 95:
    case 99:
    case 101:
        return !m_members.Text(id).empty();
    default:
        return true;
    }
}

void CExportFileOptionsPage::GetPageOptionItemsID(int id, std::vector<int>& controls)
{
    controls.clear();
    switch (id)
    {
    case kLobsInFile:
        controls.push_back(1369);
        break;
    case 101:
        // The edit and its browse button are listed together so that both belong to option 101.
        controls = {1031, 1032};
        break;
    case 102:
        controls.push_back(1375);
        break;
    case 105:
        controls.push_back(1080);
        break;
    default:
        break;
    }
}

// Copies every control into the option exchange. It does nothing while UpdateCtrlsState is filling
// the controls, because a save at that point would store a mix of new and old values.
void CExportFileOptionsPage::SaveCtrlsState()
{
    if (m_pushing)
        return;
    for (const auto& entry : m_edits)
    {
        disp::Variant value = disp::Variant::FromText(entry.second->text().toStdString());
        GetOptionExchange()->SetOptionValue(entry.first, &value);
    }
    for (const auto& entry : m_checks)
        SetExchange(entry.first, entry.second->isChecked() ? 1 : 0);
    SetExchange(kLobsInFile, m_lobsInFile->currentIndex());
}

void CExportFileOptionsPage::UpdateCtrlsState()
{
    m_pushing = true;
    for (const auto& entry : m_edits)
    {
        const QString text = QString::fromStdString(ExchangeText(entry.first));
        // Changed reloads the page after each keystroke, and setText moves the cursor to the end.
        // Skipping equal text lets the user go on typing in the middle of a line.
        if (entry.second->text() != text)
            entry.second->setText(text);
    }
    for (const auto& entry : m_checks)
        entry.second->setChecked(ExchangeInt(entry.first) != 0);
    m_lobsInFile->setCurrentIndex(ExchangeInt(kLobsInFile));
    // The flag is cleared before the base class runs, so it blocks saving only while this method
    // writes to the controls.
    m_pushing = false;
    CWzdPage::UpdateCtrlsState();
}

// The save has to come first: UpdateCtrlsState refills the controls from the options and would
// otherwise overwrite what the user just entered.
void CExportFileOptionsPage::Changed()
{
    SaveCtrlsState();
    UpdateCtrlsState();
    UpdateWizardButtons();
}

// Saving first makes a folder that was typed by hand the starting point of the dialog. If the
// dialog is cancelled, the option keeps that text. Option 92 selects the first title and any other
// id the LOB one.
void CExportFileOptionsPage::OnBrowseDirectory(int id)
{
    SaveCtrlsState();
    QString folder = QString::fromStdString(ExchangeText(id));
    CFolderDialog dialog(id == 92 ? "Export directory" : "Directory for LOB Files", this);
    if (dialog.BrowseForFolder(folder))
    {
        disp::Variant value = disp::Variant::FromText(folder.toStdString());
        GetOptionExchange()->SetOptionValue(id, &value);
    }
    UpdateCtrlsState();
}

// The question is asked only when options 463 and 187 are both 0; otherwise 462 keeps its value.
// The answer does not hold the user back, since the base class decides whether the page may be
// left.
bool CExportFileOptionsPage::QueryNextPage()
{
    if (ExchangeInt(kNeverShowExportData) == 0 && ExchangeInt(kUseDataMigrationTool) == 0)
    {
        CExportDataDialog dialog(this);
        const int answer = dialog.exec();
        // Anything other than Yes, including closing the dialog, stores 0 in option 462. The
        // request not to show the dialog again is stored whatever the answer was, so a No then
        // stays in force for later passes.
        SetExchange(kExportData, answer == IDYES ? 1 : 0);
        if (dialog.m_dontShowAgain != 0)
            SetExchange(kNeverShowExportData, 1);
    }
    return CWzdPage::QueryNextPage();
}
