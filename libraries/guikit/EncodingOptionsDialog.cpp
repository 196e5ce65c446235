// The encoding options dialog.
#include "EncodingOptionsDialog.h"

#include "DialogButtons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCodec>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The items keep the order of the names, so a position in the list is also the combo's index; the
// setters of the dialog rely on that.
QComboBox* EncodingCombo(const QStringList& names, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    combo->addItems(names);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

// The label is made without a parent; it gets one when the row joins the layout of the dialog.
void AddRow(QVBoxLayout* layout, const QString& text, QComboBox* combo)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(text), 2);
    row->addWidget(combo, 5);
    layout->addLayout(row);
}

} // namespace

EncodingOptionsDialog::EncodingOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Encoding options");
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(360);
    // Has to be filled before the combos are made, and must not be reordered later, as the setters
    // search it for the index to select.
    m_encodings = availableEncodings();
    auto* layout = new QVBoxLayout(this);
    m_sourceCombo = EncodingCombo(m_encodings, this);
    // The items are already in place here, so selecting the first one on filling doesn't reach the
    // slot. The overload is named because the signal may also come with a text.
    connect(m_sourceCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &EncodingOptionsDialog::setSourceEncodingIndex);
    m_targetCombo = EncodingCombo(m_encodings, this);
    connect(m_targetCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &EncodingOptionsDialog::setTargetEncodingIndex);
    AddRow(layout, "Source encoding:", m_sourceCombo);
    AddRow(layout, "Target encoding:", m_targetCombo);
    layout->addSpacing(10);
    addOkCancelRow(this, layout, m_okButton, m_cancelButton);
    // The name is sure to be found, since availableEncodings() adds it when no codec has it.
    setSourceEncoding("System");
    setTargetEncoding("System");
}

QStringList EncodingOptionsDialog::availableEncodings()
{
    QStringList names;
    for (const QByteArray& name : QTextCodec::availableCodecs())
        names << QString::fromLatin1(name);
    names.removeOne("SJIS");
    // Qt here offers no codec of that name: it stands for the ANSI code page setting.
    if (!names.contains("System"))
        names << "System";
    // Sorting comes last so that an added "System" lands in its place among the codec names.
    std::sort(names.begin(), names.end());
    return names;
}

// A name not in the list gives index -1, which clears the selection and leaves the encoding empty.
// The slot is also called directly, because the combo sends no signal when the index stays the
// same.
void EncodingOptionsDialog::setSourceEncoding(const QString& name)
{
    m_sourceCombo->setCurrentIndex(m_encodings.indexOf(name));
    setSourceEncodingIndex(m_sourceCombo->currentIndex());
}

void EncodingOptionsDialog::setTargetEncoding(const QString& name)
{
    m_targetCombo->setCurrentIndex(m_encodings.indexOf(name));
    setTargetEncodingIndex(m_targetCombo->currentIndex());
}

void EncodingOptionsDialog::setSourceEncodingIndex(int index)
{
    m_sourceEncoding = index < 0 ? QString() : m_sourceCombo->itemText(index);
}

void EncodingOptionsDialog::setTargetEncodingIndex(int index)
{
    m_targetEncoding = index < 0 ? QString() : m_targetCombo->itemText(index);
}
