// The summary and completion pages.
#include "SummaryPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "MVDBModule.h"
#include "MVEProcess.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "WzdCmdLine.h"
#include "WzdPages.h"

namespace
{

// Fills the wizard's review page and its closing page with read-only text composed by the sheet.
// Both pages build their text in UpdateCtrlsState and show it through ShowSummaryText. The review
// page does so only when the sheet asks for it, and also composes the command line, saves the
// options and offers to open the project and options files.
QPlainTextEdit* SummaryEdit(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName("1013");
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

QLabel* Bold(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName("1018");
    QFont font = label->font();
    font.setBold(true);
    // Three points are added to the label's own size, so a 9 point font becomes 12. The font is a
    // copy and has no effect until setFont.
    font.setPointSize(font.pointSize() + 3);
    label->setFont(font);
    return label;
}

// Hands the file to the desktop's default program. The program's output is discarded, and a
// failure appears only in the log, not to the user.
void Edit(const std::string& path)
{
    Mve::MVProcessOptions options;
    options.output = Mve::MVStream::Null;
    options.error = Mve::MVStream::Null;
    if (!Mve::RunProcess({"xdg-open", path}, options).Succeeded())
        LogTraceF("\nxdg-open failed for %s", path.c_str());
}

} // namespace

void ShowSummaryText(QPlainTextEdit* edit, const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // Line ends are reduced to a single "\n"; a "\r" standing alone is left as it is.
    shown.replace("\r\n", "\n");
    edit->setPlainText(shown);
}

CSummaryPage::CSummaryPage(const QString& title, QWidget* parent)
    : CWzdPage(-1, 0, IDD_SUMMARY, title, parent)
{
    setSubTitle("Review the Selections");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Summary:", this));
    m_text = SummaryEdit(this);
    layout->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    auto* project = new QPushButton("Edit project file...", this);
    project->setObjectName("1654");
    auto* options = new QPushButton("Edit options file...", this);
    options->setObjectName("1655");
    buttons->addStretch();
    buttons->addWidget(project);
    buttons->addWidget(options);
    layout->addLayout(buttons);
    connect(project, &QPushButton::clicked, this, &CSummaryPage::EditProjectFile);
    connect(options, &QPushButton::clicked, this, &CSummaryPage::EditOptionsFile);
}

void CSummaryPage::UpdateCtrlsState()
{
    CMigravaWzdDlg* sheet = Sheet();
    // When no update is needed the text shown earlier stays. Otherwise the command line is
    // composed before the summary is formatted, and m_summary is cleared so that nothing of the
    // former text remains.
    if (sheet != nullptr && sheet->NeedUpdateSummary())
    {
        sheet->ComposeCmdLine();
        m_summary.clear();
        sheet->FormatSummaryInfo(m_summary);
        if (sheet->App() != nullptr)
            sheet->App()->SaveOptions();
        ShowSummaryText(m_text, m_summary);
    }
    CWzdPage::UpdateCtrlsState();
}

// The folder is asked for at each click, so the button follows a change of project. Without a
// sheet or application it does nothing.
void CSummaryPage::EditProjectFile()
{
    if (Sheet() != nullptr && Sheet()->App() != nullptr)
        Edit(CombinePath(Sheet()->App()->GetProjectFolder(), "migrava.xml"));
}

void CSummaryPage::EditOptionsFile()
{
    if (Sheet() != nullptr && Sheet()->App() != nullptr)
        Edit(CombinePath(Sheet()->App()->GetProjectFolder(), "migrava_wzd.ini"));
}

CCompletionPage::CCompletionPage(const QString& title, QWidget* parent)
    : CWzdPage(-1, 0, IDD_COMPLETION, title, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bold("Completing the Migrava Wizard", this));
    layout->addWidget(new QLabel("You have successfully completed the Migrava Wizard.", this));
    layout->addWidget(new QLabel("Summary:", this));
    m_text = SummaryEdit(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(new QLabel("To close this wizard, click Finish.", this));
}

// Rebuilds the text on every call, with no check for need as on the summary page. Without a sheet
// the box is emptied.
void CCompletionPage::UpdateCtrlsState()
{
    m_summary.clear();
    if (Sheet() != nullptr)
        Sheet()->FormatCompleteInfo(m_summary);
    ShowSummaryText(m_text, m_summary);
    CWzdPage::UpdateCtrlsState();
}
