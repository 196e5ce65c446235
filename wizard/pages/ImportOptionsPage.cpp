// The import options page.
#include "ImportOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "DataExchangeManager.h"
#include "FolderDialog.h"
#include "OptionValueTables.h"
#include "WzdPages.h"

namespace
{

// Shows and answers the options that say where an import runs, on which system, from which
// directories and in what table sequence. The members and the controls hold the same state twice:
// Pull reads the controls into the members and Push writes them back, while m_pushing keeps the
// signals raised by Push from being taken for user input. The option queries pull first, so they
// answer from what is on screen; SetOptionValue changes one member and pushes. The enable rule of
// the sequence also depends on an option of another page, asked through GetOptionExchange.
constexpr int kGenerateDdl = 464;

// Value has to equal the entry's position in its table: the page stores and restores the combo box
// index, not the item data, so a reordered table would change the meaning of stored numbers.
struct Entry
{
    int Value;
    const char* Name;
    const char* Description;
};

const Entry kSystems[] = {{0, "Windows", ""}, {1, "Unix", ""}};
// IsOptionEnabled indexes this table with m_sequence and has the limit 3 written out, so an added
// entry needs that limit raised as well.
const Entry kSequences[] = {{0, "Clean", "Constraints, data, indexes"},
                            {1, "Fast", "Data, constraints, indexes"},
                            {2, "Ready", "Constraints, indexes, data"}};

// Returns the widget it was given, so that creating and naming fit in one expression. The numbers
// listed by GetPageOptionItemsID are among the names set this way.
template <typename T> T* Named(T* widget, const char* id)
{
    widget->setObjectName(id);
    return widget;
}

// The layout makes the edit and the button children of the row. The row itself starts without a
// parent and gets the page as its parent once the form is added to the page's layout.
QWidget* WithBrowse(QLineEdit* edit, QPushButton* browse)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(browse);
    return row;
}

} // namespace

CImportOptionsPage::CImportOptionsPage(const QString& title, QWidget* parent)
    : CWzdPage(0, 25, IDD_IMPORT_OPTIONS, title, parent)
{
    setSubTitle("Specify Import Options");
    auto* layout = new QVBoxLayout(this);
    m_local =
        Named(new QRadioButton(
                  "Import to local or remote target database will be executed from the local system", this),
              "1184");
    m_remote = Named(
        new QRadioButton(
            "Import will be executed directly on a remote system (transfer of export files required)", this),
        "1185");
    m_auto = Named(new QCheckBox("Start import automatically", this), "1054");
    layout->addWidget(m_local);
    layout->addWidget(m_auto);
    layout->addWidget(m_remote);
    auto* form = new QFormLayout;
    m_systems = Named(new QComboBox(this), "1082");
    for (const Entry& e : kSystems)
        m_systems->addItem(e.Name, e.Value);
    m_shell = Named(new QLineEdit(this), "1003");
    m_folder = Named(new QLineEdit(this), "1186");
    m_lobFolder = Named(new QLineEdit(this), "1187");
    auto* browseFolder = Named(new QPushButton("...", this), "1189");
    auto* browseLob = Named(new QPushButton("...", this), "1188");
    m_sequences = Named(new QComboBox(this), "1180");
    for (const Entry& e : kSequences)
        m_sequences->addItem(e.Name, e.Value);
    m_description = Named(new QLabel(this), "1183");
    m_after = Named(new QLineEdit(this), "1176");
    form->addRow("System:", m_systems);
    form->addRow("Unix shell location:", m_shell);
    form->addRow("Directory:", WithBrowse(m_folder, browseFolder));
    form->addRow("LOB Directory:", WithBrowse(m_lobFolder, browseLob));
    auto* sequenceRow = new QWidget(this);
    auto* sequenceLayout = new QHBoxLayout(sequenceRow);
    sequenceLayout->setContentsMargins(0, 0, 0, 0);
    sequenceLayout->addWidget(m_sequences);
    sequenceLayout->addWidget(m_description, 1);
    form->addRow("Migration sequence for tables:", sequenceRow);
    form->addRow("After importing each object execute:", m_after);
    layout->addLayout(form);
    layout->addStretch();
    // The two radio buttons share a parent and so exclude each other: checking either one toggles
    // m_local, which makes this one connection enough for both.
    connect(m_local, &QRadioButton::toggled, this, [this] { Changed(); });
    connect(m_systems, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
    connect(m_sequences, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
    connect(browseFolder, &QPushButton::clicked, this, &CImportOptionsPage::OnBrowseImportDirButton);
    connect(browseLob, &QPushButton::clicked, this, &CImportOptionsPage::OnBrowseLobImportDirButton);
    // The first item added to an empty combo box becomes current, so both boxes stand at index 0
    // here. This puts them back to the members' -1, nothing selected.
    Push();
}

void CImportOptionsPage::Pull()
{
    // Halfway through Push some controls still show old values; reading them now would overwrite
    // members that have not been written out yet.
    if (m_pushing)
        return;
    m_runPlace = m_remote->isChecked() ? 1 : 0;
    m_startAutomatically = m_auto->isChecked() ? 1 : 0;
    m_system = m_systems->currentIndex();
    m_shellLocation = m_shell->text().toStdString();
    m_importFolder = m_folder->text().toStdString();
    m_lobImportFolder = m_lobFolder->text().toStdString();
    m_sequence = m_sequences->currentIndex();
    m_afterImportCommand = m_after->text().toStdString();
}

// Writes every control from the members, then works out the enabled state. Text typed since the
// last Pull is replaced, so the handlers that react to the user pull before they come here.
void CImportOptionsPage::Push()
{
    m_pushing = true;
    // Qt does not let the checked button of an exclusive pair be unchecked directly. With
    // m_runPlace 1 this call has no effect, and checking m_remote on the next line is what clears
    // m_local.
    m_local->setChecked(m_runPlace == 0);
    m_remote->setChecked(m_runPlace != 0);
    m_auto->setChecked(m_startAutomatically != 0);
    m_systems->setCurrentIndex(m_system);
    m_shell->setText(QString::fromStdString(m_shellLocation));
    m_folder->setText(QString::fromStdString(m_importFolder));
    m_lobFolder->setText(QString::fromStdString(m_lobImportFolder));
    m_sequences->setCurrentIndex(m_sequence);
    m_after->setText(QString::fromStdString(m_afterImportCommand));
    // Cleared before UpdateCtrlsState, since IsOptionEnabled pulls and would otherwise be turned
    // away by the flag.
    m_pushing = false;
    UpdateCtrlsState();
    m_description->setText(QString::fromStdString(m_sequenceDescription));
}

void CImportOptionsPage::Changed()
{
    // Push changes the controls this handler is connected to; without the check it would come back
    // here in the middle of its own writing.
    if (m_pushing)
        return;
    Pull();
    UpdateCtrlsState();
    Push();
}

void CImportOptionsPage::UpdateCtrlsState()
{
    CWzdPage::UpdateCtrlsState();
    // Written after the base class has run, because the text is composed as a side effect of
    // asking IsOptionEnabled about id 7.
    m_description->setText(QString::fromStdString(m_sequenceDescription));
}

bool CImportOptionsPage::SetOptionValue(int id, disp::Variant* value)
{
    if (value == nullptr)
        return true;
    const std::string text = VariantToText(*value);
    // Text that does not begin with a number becomes 0: "1" for id 7 selects "Fast", while "abc"
    // selects "Clean".
    const int number = std::atoi(text.c_str());
    switch (id)
    {
    case 0:
        // A value other than 0 means remote. A 2 checks m_remote, and the next Pull turns the
        // member into 1.
        m_runPlace = number;
        break;
    case 1:
        m_startAutomatically = number;
        break;
    case 2:
        m_system = number;
        break;
    case 7:
        m_sequence = number;
        break;
    case 4:
        m_shellLocation = text;
        break;
    case 5:
        m_importFolder = text;
        break;
    case 6:
        m_lobImportFolder = text;
        break;
    case 8:
        m_afterImportCommand = text;
        break;
    // Id 9 also ends here: GetOptionValue answers it like id 2, but it cannot be set.
    default:
        return true;
    }
    Push();
    return true;
}

bool CImportOptionsPage::GetOptionValue(int id, disp::Variant* value)
{
    if (value == nullptr)
        return true;
    Pull();
    const bool remote = m_runPlace != 0;
    // This system is Unix: a local import reads as Unix.
    const int system = remote ? m_system : 1;
    switch (id)
    {
    case 0:
        *value = disp::Variant::FromInt32(m_runPlace);
        return true;
    case 1:
        *value = disp::Variant::FromInt32(m_startAutomatically);
        return true;
    case 2:
    case 9:
        *value = disp::Variant::FromInt32(system);
        return true;
    case 4:
        *value = disp::Variant::FromText(m_shellLocation);
        return true;
    // The directories read as empty for a local import, though the members and the edits keep
    // their text and show up again when the import is switched to remote.
    case 5:
        *value = disp::Variant::FromText(remote ? m_importFolder : std::string());
        return true;
    case 6:
        *value = disp::Variant::FromText(remote ? m_lobImportFolder : std::string());
        return true;
    case 7:
        *value = disp::Variant::FromInt32(m_sequence);
        return true;
    case 8:
        *value = disp::Variant::FromText(m_afterImportCommand);
        return true;
    default:
        return false;
    }
}

// The automatic start belongs to a local import; the system and the directories belong to a remote
// one. The shell location also needs system index 1, Unix, so a remote import to Windows leaves it
// disabled.
bool CImportOptionsPage::IsOptionEnabled(int id)
{
    Pull();
    const bool remote = m_runPlace != 0;
    switch (id)
    {
    case 1:
        return !remote;
    case 2:
    case 5:
    case 6:
        return remote;
    case 4:
        return remote && m_system == 1;
    case 7:
    {
        // Asking about id 7 also refreshes the description: m_sequence 1 gives " - Data,
        // constraints, indexes", and -1, nothing selected, gives just " - ".
        m_sequenceDescription = m_sequence >= 0 && m_sequence < 3
                                    ? std::string(" - ") + kSequences[m_sequence].Description
                                    : std::string(" - ");
        // The sequence can be chosen while option 464 reads as a number other than 0; its current
        // value is fetched on each call instead of being kept here.
        disp::Variant ddl;
        GetOptionExchange()->GetOptionValue(kGenerateDdl, &ddl);
        return std::atoi(VariantToText(ddl).c_str()) != 0;
    }
    default:
        return true;
    }
}

// Checks that the text is not empty, nothing more: a directory need not exist, and whether the
// option applies at all is for IsOptionEnabled to say.
bool CImportOptionsPage::IsOptionValid(int id)
{
    Pull();
    switch (id)
    {
    case 4:
        return !m_shellLocation.empty();
    case 5:
        return !m_importFolder.empty();
    case 6:
        return !m_lobImportFolder.empty();
    default:
        return true;
    }
}

void CImportOptionsPage::GetPageOptionItemsID(int id, std::vector<int>& controls)
{
    switch (id)
    {
    case 1:
        controls = {1054};
        break;
    case 2:
        controls = {1082};
        break;
    case 4:
        controls = {1003};
        break;
    case 5:
        // The edit and its browse button are listed together, so that both follow the state of the
        // one option.
        controls = {1186, 1189};
        break;
    case 6:
        controls = {1187, 1188};
        break;
    case 7:
        controls = {1180, 1183};
        break;
    default:
        controls.clear();
        break;
    }
}

void CImportOptionsPage::OnBrowseImportDirButton()
{
    // Takes in what was typed in the other controls as well, because the Push at the end rewrites
    // them from the members.
    Pull();
    QString folder = QString::fromStdString(m_importFolder);
    // The folder is both the starting point and the result; when the dialog returns false the old
    // directory stays.
    if (CFolderDialog("Import directory", this).BrowseForFolder(folder))
        m_importFolder = folder.toStdString();
    Push();
}

void CImportOptionsPage::OnBrowseLobImportDirButton()
{
    Pull();
    QString folder = QString::fromStdString(m_lobImportFolder);
    if (CFolderDialog("LOB directory", this).BrowseForFolder(folder))
        m_lobImportFolder = folder.toStdString();
    Push();
}
