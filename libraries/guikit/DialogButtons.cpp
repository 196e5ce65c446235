// The OK and Cancel row of the option dialogs.
#include "DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

// Hands both new buttons back through the reference parameters; the dialog is their parent and
// deletes them.
void addOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    ok = new QPushButton(QDialog::tr("OK"), dialog);
    cancel = new QPushButton(QDialog::tr("Cancel"), dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The empty space takes two shares of the width and each button one, which pushes them to the
    // right.
    buttons->addStretch(2);
    buttons->addWidget(ok, 1);
    buttons->addWidget(cancel, 1);
    layout->addLayout(buttons);
}
