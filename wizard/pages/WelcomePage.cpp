// The welcome page and its recent-projects list.
#include "WelcomePage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "FolderDialog.h"
#include "MVEFile.h"
#include "RecentProjects.h"
#include "WzdPages.h"
#include "WzdPictures.h"

namespace
{
// Shows the welcome texts and a list of recent project folders, newest first. The list is read
// from numbered registry values when the page is built, and the working folder is put on top.
// Browsing adds a folder through the same routine, which removes doubles and keeps the list within
// its limit. Saving moves the selected folder to the front and writes the list back.
constexpr int kMaxProjects = 10;
constexpr int kSelectedProjectId = 108;
} // namespace

CWelcomePage::CWelcomePage(const QString& title, QWidget* parent)
    : CWzdPage(-1, 0, IDD_WELCOME, title, parent)
{
    auto* layout = new QGridLayout(this);
    auto* watermark = new QLabel(this);
    watermark->setObjectName("1024");
    watermark->setPixmap(LoadWatermark());
    // Spans rows 0 to 5, so the picture does not stretch the text rows; the empty row 5 takes the
    // spare height.
    layout->addWidget(watermark, 0, 0, 6, 1, Qt::AlignTop);
    auto* heading = new QLabel("Welcome to the Migrava Wizard", this);
    heading->setObjectName("1018");
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(12);
    heading->setFont(font);
    layout->addWidget(heading, 0, 1, 1, 2);
    auto* about =
        new QLabel("Migrava performs migrations of databases between IBM DB2, Oracle, Microsoft SQL "
                   "Server, Sybase, MySQL, Pervasive.SQL and etc",
                   this);
    about->setWordWrap(true);
    layout->addWidget(about, 1, 1, 1, 2);
    layout->addWidget(new QLabel("This wizard guides you through the stages of migration.", this), 2, 1, 1,
                      2);
    layout->addWidget(new QLabel("Select a Project Directory or Create a New Project:", this), 3, 1, 1, 2);
    m_projects = new QComboBox(this);
    m_projects->setObjectName("1450");
    m_projects->setEditable(false);
    layout->addWidget(m_projects, 4, 1);
    auto* browse = new QPushButton("...", this);
    browse->setObjectName("1449");
    layout->addWidget(browse, 4, 2);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(1, 1);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseProjectDir(); });
    // Must follow the creation of the combo box, which it fills.
    LoadRecentProjects();
}

void CWelcomePage::LoadRecentProjects()
{
    m_projects->clear();
    for (int i = 0; i < kMaxProjects; ++i)
    {
        const std::string folder = ReadRegistryString("Project" + std::to_string(i));
        // Empty slots are skipped, so gaps in the numbering do no harm.
        if (!folder.empty())
            m_projects->addItem(QString::fromStdString(folder));
    }
    // Ten stored folders and a new working folder make 11 entries, and the oldest is dropped.
    AddRecentProject(GetProductWorkingFolder());
}

// A folder already listed in another letter case is replaced by the new spelling and moves to the
// top.
void CWelcomePage::AddRecentProject(const std::string& folder)
{
    const QString text = QString::fromStdString(folder);
    for (int i = 0; i < m_projects->count(); ++i)
    {
        if (m_projects->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
        {
            m_projects->removeItem(i);
            break;
        }
    }
    m_projects->insertItem(0, text);
    m_projects->setCurrentIndex(0);
    while (m_projects->count() > kMaxProjects)
        m_projects->removeItem(kMaxProjects);
}

std::string CWelcomePage::GetSelectedProject() const
{
    return m_projects->currentIndex() < 0 ? std::string() : m_projects->currentText().toStdString();
}

void CWelcomePage::SaveRecentProjects()
{
    const int selected = m_projects->currentIndex();
    // Index 0 is already in place and -1 means no selection, so neither moves anything.
    if (selected > 0)
    {
        // The text is read before the removal, which shifts the indexes.
        const QString text = m_projects->itemText(selected);
        m_projects->removeItem(selected);
        m_projects->insertItem(0, text);
        m_projects->setCurrentIndex(0);
    }
    for (int i = 0; i < m_projects->count(); ++i)
        WriteRegistryString("Project" + std::to_string(i), m_projects->itemText(i).toStdString());
}

void CWelcomePage::SetSelectedProjectOption(const std::string& folder)
{
    disp::Variant value = disp::Variant::FromText(folder);
    GetOptionExchange()->SetOptionValue(kSelectedProjectId, &value);
}

void CWelcomePage::OnBrowseProjectDir()
{
    // The dialog starts from the folder chosen last; a cancelled dialog changes neither it nor the
    // list.
    QString folder = QString::fromStdString(m_lastBrowsed);
    if (!CFolderDialog("Browse...", this).BrowseForFolder(folder))
        return;
    m_lastBrowsed = folder.toStdString();
    AddRecentProject(m_lastBrowsed);
}

void CWelcomePage::OnSetActive()
{
    // Each visit selects the newest entry again, or none when the list is empty.
    m_projects->setCurrentIndex(m_projects->count() > 0 ? 0 : -1);
    CWzdPage::OnSetActive();
}
