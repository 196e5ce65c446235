// The new-folder dialog and the command behind it.
#include "MakeDirectoryDialog.h"

#include "FileOperations.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

// Asks for a folder name in a small modal dialog and makes the folder. The constructor wires OK
// and Cancel to the dialog's accept and reject; createDirectory runs the dialog, passes the typed
// name to FileOperations::makeFolder and reports a failure.
MakeDirectoryDialog::MakeDirectoryDialog(QWidget* parent) : QDialog(parent), m_name(new QLineEdit(this))
{
    setObjectName("DialogCreateDir");
    setMinimumWidth(400);
    setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("New directory"), this);
    m_name->setObjectName("nameDir");
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowTitle(tr("Make Directory"));
}

QString MakeDirectoryDialog::name() const
{
    // Returns the text as typed, without trimming or checking it.
    return m_name->text();
}

bool createDirectory(const QString& parentFolder, QWidget* parent)
{
    MakeDirectoryDialog dialog(parent);
    // Puts the cursor in the name field, so the user can type at once.
    dialog.nameEdit()->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    // The dialog is only hidden after exec, so its text can still be read here.
    if (FileOperations::makeFolder(parentFolder, dialog.name(), error))
        return true;
    QMessageBox box(QMessageBox::Warning, QObject::tr("Make Directory"), QObject::tr("Error creation dir"),
                    QMessageBox::Ok, parent);
    box.setInformativeText(error);
    box.exec();
    return false;
}
