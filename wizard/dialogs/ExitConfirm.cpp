// The exit confirmation and the data-migration question.
#include "ExitConfirm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Builds two question dialogs that answer in two parts: the code given to done says which button
// was pressed, and a public flag holds the state of the check box. The button handlers fill that
// flag, so it is to be read after the dialog has ended. Buttons and check boxes carry their
// control ids as object names, by which they can be looked up.
QPushButton* AddButton(QDialog* dialog, QHBoxLayout* row, const QString& text, int controlId)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QString::number(controlId));
    row->addWidget(button);
    return button;
}

} // namespace

CExitConfirm::CExitConfirm(QWidget* parent) : QDialog(parent)
{
    setObjectName("1411");
    setWindowTitle("Migrava Brevant Wizard");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("Do you want to save and reload options next time you run the Wizard?", this));
    m_check = new QCheckBox("Save project to another location", this);
    m_check->setObjectName("1452");
    layout->addWidget(m_check);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    QPushButton* yes = AddButton(this, row, "&Yes", 1410);
    QPushButton* no = AddButton(this, row, "&No", 1408);
    QPushButton* cancel = AddButton(this, row, "Cancel", 1409);
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this,
            [this]
            {
                // Copied before done, because done ends the dialog and lets a waiting exec return
                // to code that may read the flag.
                m_saveToAnotherLocation = m_check->isChecked() ? 1 : 0;
                done(IDYES);
            });
    connect(no, &QPushButton::clicked, this, [this] { done(IDNO); });
    // Escape and the window's close button do not come through here: they end in QDialog::reject
    // with result 0, so a cancelled dialog can give 0 as well as IDCANCEL.
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

CExportDataDialog::CExportDataDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("132");
    setWindowTitle("Migrava Brevant Wizard");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Would you like to migrate data?", this));
    m_check = new QCheckBox("Don't show it again", this);
    m_check->setObjectName("1653");
    layout->addWidget(m_check);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    QPushButton* yes = AddButton(this, row, "&Yes", 1410);
    QPushButton* no = AddButton(this, row, "&No", 1408);
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this,
            [this]
            {
                m_dontShowAgain = m_check->isChecked() ? 1 : 0;
                done(IDYES);
            });
    // With no Cancel button, the way out without an answer is closing the dialog, which gives 0
    // and leaves m_dontShowAgain as it was, even with the box ticked.
    connect(no, &QPushButton::clicked, this,
            [this]
            {
                m_dontShowAgain = m_check->isChecked() ? 1 : 0;
                done(IDNO);
            });
}
