// The migration options dialog.
#include "MigrationOptionsDialog.h"

#include "DialogButtons.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// One row of the grid: the label, its field and a browse button beside it, so the fields line up.
QLineEdit* AddRow(QGridLayout* grid, const QString& text, QWidget* parent, QPushButton** browse)
{
    // An empty grid already reports one row, so the first row added gets number 1 and row 0 stays
    // empty, taking no height of its own.
    const int row = grid->rowCount();
    auto* label = new QLabel(text, parent);
    auto* edit = new QLineEdit(parent);
    grid->addWidget(label, row, 0);
    // Without a button the field spans columns 1 and 2, so its right edge lines up with the
    // buttons of the other rows.
    grid->addWidget(edit, row, 1, 1, browse != nullptr ? 1 : 2);
    if (browse != nullptr)
    {
        *browse = new QPushButton(QIcon(":/images/search.png"), QString(), parent);
        grid->addWidget(*browse, row, 2);
    }
    return edit;
}

} // namespace

MigrationOptionsDialog::MigrationOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Migration options");
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Gives the extra width to the fields when the dialog is widened; labels and buttons keep
    // their size.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // One variable serves three rows in turn, so each button has to be connected before the next
    // AddRow call overwrites the pointer.
    QPushButton* browse = nullptr;
    m_projectEdit = AddRow(grid, "Project file path:", this, &browse);
    connect(browse, &QPushButton::clicked, this, &MigrationOptionsDialog::setExistingProjectFile);
    m_iniEdit = AddRow(grid, "INI file path:", this, &browse);
    connect(browse, &QPushButton::clicked, this, &MigrationOptionsDialog::setExistingIniFile);
    m_ddlEdit = AddRow(grid, "Tables DDL file path:", this, &browse);
    connect(browse, &QPushButton::clicked, this, &MigrationOptionsDialog::setExistingDdlFile);
    m_extraEdit = AddRow(grid, "Additional options:", this, nullptr);
    addOkCancelRow(this, layout, m_okButton, m_cancelButton);
}

// Reads the field as it stands, with no trimming or check that the file exists. The text is there
// whether the dialog was accepted or cancelled, so the caller has to look at the dialog's result
// first.
QString MigrationOptionsDialog::projectPath() const
{
    return m_projectEdit->text();
}

QString MigrationOptionsDialog::iniPath() const
{
    return m_iniEdit->text();
}

QString MigrationOptionsDialog::ddlPath() const
{
    return m_ddlEdit->text();
}

QString MigrationOptionsDialog::extraOptions() const
{
    return m_extraEdit->text();
}

// Replaces the whole text of the field, which is also where the browse dialog will start.
void MigrationOptionsDialog::setProjectPath(const QString& text)
{
    m_projectEdit->setText(text);
}

void MigrationOptionsDialog::setIniPath(const QString& text)
{
    m_iniEdit->setText(text);
}

void MigrationOptionsDialog::setDdlPath(const QString& text)
{
    m_ddlEdit->setText(text);
}

void MigrationOptionsDialog::setExtraOptions(const QString& text)
{
    m_extraEdit->setText(text);
}

// Opens at the path now in the field. Cancelling gives an empty path, and the field then keeps its
// text; a chosen path is written with the separators of the platform.
void MigrationOptionsDialog::browse(QLineEdit* edit, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Browse:"), edit->text(), filter);
    if (!path.isEmpty())
        edit->setText(QDir::toNativeSeparators(path));
}

// The three slots differ only in the field they fill and the file filter they offer.
void MigrationOptionsDialog::setExistingProjectFile()
{
    browse(m_projectEdit, "Migrava project file (*.xml)");
}

void MigrationOptionsDialog::setExistingIniFile()
{
    browse(m_iniEdit, "Migrava INI file (*.ini)");
}

void MigrationOptionsDialog::setExistingDdlFile()
{
    browse(m_ddlEdit, "Tables DDL file (*.sql)");
}
