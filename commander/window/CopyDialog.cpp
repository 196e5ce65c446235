// The copy confirmation dialog.
#include "CopyDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds the path row and the OK/Cancel pair in code, with stretches above and below the row to
// keep it centred when the window grows. execCopy fills the field and runs the dialog modally.
CopyDialog::CopyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("CopyFileDialog");
    setMinimumWidth(550);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout_3");
    auto* label = new QLabel(tr("Copy to:"), this);
    label->setObjectName("labelConversion");
    m_outputPath = new QLineEdit(this);
    m_outputPath->setObjectName("outputPathEdit");
    row->addWidget(label);
    row->addWidget(m_outputPath);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowTitle(tr("Dialog"));
}

bool CopyDialog::execCopy(const QString& destination)
{
    // Replaces the general title set by the constructor before the window appears.
    setWindowTitle(tr("Copy"));
    m_outputPath->setText(destination);
    // Blocks until the dialog closes; Cancel and Escape both give false.
    return exec() == QDialog::Accepted;
}
