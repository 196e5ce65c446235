// The query tab.
#include "ExportQueryPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DataExchangeManager.h"
#include "OptionDataExchange.h"
#include "WzdPage.h"

namespace
{

// Returns the widget with its own type, so creating and naming it fit in one expression. The names
// are the control numbers that DoDataExchange uses.
template <typename T> T* Named(T* widget, const char* id)
{
    widget->setObjectName(id);
    return widget;
}

} // namespace

// Builds the controls without loading them; the values of options 508 to 511 arrive with the first
// UpdateData(false). The page keeps no copy of them, as reads and writes go through the option
// exchange.
CExportQueryPage::CExportQueryPage(QWidget* parent) : CWzdPanel(parent)
{
    setObjectName("1319");
    auto* layout = new QVBoxLayout(this);
    m_fromText = Named(new QRadioButton("Specify a SQL query statement", this), "1027");
    m_text = Named(new QPlainTextEdit(this), "1007");
    m_fromFile = Named(new QRadioButton("Specify a file containing a SQL query statement", this), "1028");
    m_file = Named(new QLineEdit(this), "1009");
    auto* browse = Named(new QPushButton("...", this), "1026");
    m_constraints = Named(new QCheckBox("Export table constraints", this), "1388");
    auto* group = new QButtonGroup(this);
    group->addButton(m_fromText, 0);
    group->addButton(m_fromFile, 1);
    layout->addWidget(m_fromText);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_fromFile);
    auto* row = new QHBoxLayout;
    row->addWidget(m_file, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(m_constraints);
    ChooseFile = [this](const QString& current)
    { return QFileDialog::getOpenFileName(this, QString(), current, "Text Files (*.txt);;All Files (*.*)"); };
    // Unlike textEdited, textChanged is also raised when the program sets the text. Loading the
    // controls therefore reaches Changed, which is why the m_loading check is needed.
    connect(m_text, &QPlainTextEdit::textChanged, this, &CExportQueryPage::Changed);
    connect(m_file, &QLineEdit::textChanged, this, &CExportQueryPage::Changed);
    connect(m_fromText, &QRadioButton::clicked, this, &CExportQueryPage::Changed);
    connect(m_fromFile, &QRadioButton::clicked, this, &CExportQueryPage::Changed);
    connect(m_constraints, &QCheckBox::clicked, this, &CExportQueryPage::Changed);
    connect(browse, &QPushButton::clicked, this, &CExportQueryPage::OnBrowseQueryFile);
}

void CExportQueryPage::DoDataExchange(bool save)
{
    // Set only for a load, when filling the controls raises their change signals. Without it,
    // Changed would save half-loaded controls and start another load.
    m_loading = !save;
    CDataExchange dx;
    dx.Dialog = this;
    dx.SaveAndValidate = save;
    DDX_OptionText(dx, 1007, 509, DDX_Text);
    DDX_OptionText(dx, 1009, 510, DDX_Text);
    DDX_OptionValue(dx, 1027, 508, DDX_Check);
    DDX_OptionValue(dx, 1388, 511, DDX_Check);
    // The states come after the values, so that on a save they are worked out from options already
    // stored. The browse button 1026 has no option of its own and follows 510, like the file edit.
    DDX_OptionState(dx, 1007, 509);
    DDX_OptionState(dx, 1009, 510);
    DDX_OptionState(dx, 1026, 510);
    DDX_OptionState(dx, 1388, 511);
    m_loading = false;
}

// The options are saved before the wizard buttons are updated, because the page's IsNextBtnEnable
// reads the query from the exchange. The load at the end brings the controls back in line with the
// options. Outside a wizard page the button update is skipped.
void CExportQueryPage::Changed()
{
    if (m_loading)
        return;
    DoDataExchange(true);
    if (auto* page = CWzdPage::Of(this))
        page->UpdateWizardButtons();
    DoDataExchange(false);
}

// Saving first passes a path typed by hand to ChooseFile as its starting point. An empty result
// means the dialog was cancelled and leaves option 510 alone; a chosen path reaches the edit
// through the load at the end.
void CExportQueryPage::OnBrowseQueryFile()
{
    DoDataExchange(true);
    disp::Variant current;
    GetOptionExchange()->GetOptionValue(510, &current);
    const QString chosen = ChooseFile(QString::fromStdString(VariantToText(current)));
    if (!chosen.isEmpty())
    {
        disp::Variant value = disp::Variant::FromText(chosen.toStdString());
        GetOptionExchange()->SetOptionValue(510, &value);
    }
    if (auto* page = CWzdPage::Of(this))
        page->UpdateWizardButtons();
    DoDataExchange(false);
}
