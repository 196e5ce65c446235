/*
 * Edits the perspective's three folder templates in a tabbed dialog. The constructor builds one
 * page per tab, and each page fills its fields by reading the templates from the perspective
 * through its parent dialog. Nothing is written back while the user types: saveAndAccept copies
 * the field texts on Ok, while Cancel only closes the dialog.
 */
#include "OptionDlg.h"

#include "QuickConversionPerspective.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The edit belongs to parent; its object name makes it reachable through findChild.
QLineEdit* templateEdit(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// The perspective is set in the initialiser list because the pages created below read it through
// perspectiveOf in their constructors.
OptionDlg::OptionDlg(QuickConversionPerspective* owner) : perspective(owner)
{
    setObjectName(QStringLiteral("OptionDlg"));
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // The page order is fixed: saveAndAccept takes index 0 as TestsTab and index 1 as PatternsTab
    // with static casts.
    tabWidget->addTab(new TestsTab(this), tr("Tests"));
    tabWidget->addTab(new PatternsTab(this), tr("Patterns"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &OptionDlg::saveAndAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget);
    layout->addWidget(buttonBox);
    setMinimumSize(600, 300);
    setWindowTitle(tr("Option dialog"));
}

void OptionDlg::saveAndAccept()
{
    auto* tests = static_cast<TestsTab*>(tabWidget->widget(0));
    auto* patterns = static_cast<PatternsTab*>(tabWidget->widget(1));
    // Stored before accept ends the dialog, so a caller returning from exec finds the new
    // templates.
    perspective->sourceTestDirTemplate = tests->sourceTestDirEdit->text();
    perspective->targetTestDirTemplate = tests->targetTestDirEdit->text();
    perspective->patternDirTemplate = patterns->patternDirEdit->text();
    accept();
}

TestsTab::TestsTab(OptionDlg* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TestsTab"));
    QuickConversionPerspective* perspective = parent->perspectiveOf();
    sourceTestDirEdit = templateEdit(this, "sourceTestDirEdit", perspective->sourceTestDirTemplate);
    targetTestDirEdit = templateEdit(this, "targetTestDirEdit", perspective->targetTestDirTemplate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Source Test Directory:"), this));
    layout->addWidget(sourceTestDirEdit);
    layout->addWidget(new QLabel(tr("Target Test Directory:"), this));
    layout->addWidget(targetTestDirEdit);
    layout->addStretch(1);
}

PatternsTab::PatternsTab(OptionDlg* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PatternsTab"));
    patternDirEdit = templateEdit(this, "patternDirEdit", parent->perspectiveOf()->patternDirTemplate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Pattern Directory:"), this));
    layout->addWidget(patternDirEdit);
    layout->addStretch(1);
}
