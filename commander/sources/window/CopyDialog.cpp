// The copy confirmation dialog.
#include "CopyDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

CopyDialog::CopyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("CopyFileDialog");
    // The size is fixed because the children are set at pixel places that no layout would adapt:
    // the buttons end at 200 + 341 = 541 across and 120 + 32 = 152 down, just inside 550 by 160.
    setFixedSize(550, 160);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    buttons->setGeometry(200, 120, 341, 32);
    auto* row = new QWidget(this);
    row->setObjectName("layoutWidget");
    row->setGeometry(20, 60, 491, 22);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName("horizontalLayout_3");
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(tr("Copy to:"), row);
    label->setObjectName("labelConversion");
    m_outputPath = new QLineEdit(row);
    m_outputPath->setObjectName("outputPathEdit");
    layout->addWidget(label);
    layout->addWidget(m_outputPath);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A placeholder that execCopy replaces; code that shows the dialog by itself sets its own
    // title.
    setWindowTitle(tr("Dialog"));
}

// Only asks and copies nothing. On true the caller reads the path from the edit field, as the user
// may have changed the destination given here.
bool CopyDialog::execCopy(const QString& destination)
{
    setWindowTitle(tr("Copy"));
    m_outputPath->setText(destination);
    return exec() == QDialog::Accepted;
}
