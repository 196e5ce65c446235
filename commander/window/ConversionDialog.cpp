// The conversion dialog.
#include "ConversionDialog.h"

#include "CommanderSettings.h"
#include "Commander.h"
#include "Conversion.h"

#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace
{

// Asks for the directions, the output folder and the file mask of a conversion, and keeps the
// history of masks. The constructor builds the widgets; execConversion fills them from the
// caller's values, runs the dialog modally and writes the answers back through the same
// references. The mask history is loaded before the dialog is shown and saved after it closes. A
// direction picked in a combo box goes to the shared Conversion object at once, without waiting
// for OK.
const int kMaskHistorySize = 10;

QLabel* Label(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

ConversionDialog::ConversionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Migrava Commander");
    // The dialog's own layout, not the form's pixel places: texts fit at any font size.
    setMinimumWidth(550);
    QWidget* container = this;
    auto* grid = new QGridLayout(container);
    grid->setObjectName("gridLayout");

    auto* directions = new QHBoxLayout;
    QLabel* source = Label("label_2", "Source:", container);
    m_sourceCombo = new QComboBox(container);
    m_sourceCombo->setObjectName("sourceCombo");
    m_sourceCombo->setFocusPolicy(Qt::NoFocus);
    // The longest direction name would widen the dialog beyond the screen.
    m_sourceCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sourceCombo->setMinimumContentsLength(16);
    QLabel* target = Label("label_3", "Target:", container);
    m_targetCombo = new QComboBox(container);
    m_targetCombo->setObjectName("targetCombo");
    m_targetCombo->setFocusPolicy(Qt::NoFocus);
    m_targetCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_targetCombo->setMinimumContentsLength(16);
    directions->addWidget(source);
    directions->addWidget(m_sourceCombo);
    directions->addWidget(target);
    directions->addWidget(m_targetCombo);
    grid->addLayout(directions, 0, 0);

    auto* output = new QHBoxLayout;
    output->addWidget(Label("labelConversion", "Convert to:", container));
    m_outputPathEdit = new QLineEdit(container);
    m_outputPathEdit->setObjectName("outputPathEdit");
    output->addWidget(m_outputPathEdit);
    grid->addLayout(output, 1, 0);

    auto* masks = new QHBoxLayout;
    m_nameFiltersLabel = Label("nameFiltersLabel", "File Mask:   ", container);
    m_nameFiltersLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_nameFiltersCombo = new QComboBox(container);
    m_nameFiltersCombo->setObjectName("nameFiltersCombo");
    m_nameFiltersCombo->setEditable(true);
    m_nameFiltersCombo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    masks->addWidget(m_nameFiltersLabel);
    masks->addWidget(m_nameFiltersCombo);
    grid->addLayout(masks, 2, 0);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, container);
    m_buttonBox->setObjectName("buttonBox");
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(m_buttonBox, 3, 0);
}

// Use a fresh dialog for each call: a second call on the same object would append the direction
// names and masks again and connect the combo boxes twice.
bool ConversionDialog::execConversion(QString& outputFolder, int& sourceIndex, int& targetIndex,
                                      QString& mask)
{
    // Hiding the row does not empty it. The combo box is still filled below, so an empty mask
    // comes back as the newest entry of the history, "*.*" when nothing is stored.
    if (mask.isEmpty())
    {
        m_nameFiltersCombo->hide();
        m_nameFiltersLabel->hide();
    }
    readMasks();
    setWindowTitle(tr("Conversion"));
    Conversion* conversion = Commander::instance()->conversion();
    QStringList names;
    conversion->directionNames(names);
    m_sourceCombo->addItems(names);
    m_sourceCombo->setCurrentIndex(sourceIndex);
    // Connected after the list is filled and the index set, so that filling the box does not call
    // setSourceConversion; the target box below keeps the same order.
    connect(m_sourceCombo, &QComboBox::currentTextChanged, conversion, &Conversion::setSourceConversion);
    m_targetCombo->addItems(names);
    m_targetCombo->setCurrentIndex(targetIndex);
    connect(m_targetCombo, &QComboBox::currentTextChanged, conversion, &Conversion::setTargetConversion);
    m_outputPathEdit->setText(outputFolder);
    // With the whole path selected and focused, typing replaces the suggested folder.
    m_outputPathEdit->selectAll();
    m_outputPathEdit->setFocus();

    const bool accepted = exec() == QDialog::Accepted;
    // Read whether or not the dialog was accepted, so a caller that wants its old values after
    // Cancel has to keep them itself.
    sourceIndex = m_sourceCombo->currentIndex();
    targetIndex = m_targetCombo->currentIndex();
    outputFolder = m_outputPathEdit->text();
    mask = m_nameFiltersCombo->currentText();
    writeMasks();
    return accepted;
}

// Entries are separated by ";", while "|" separates the masks inside one entry: "*.sql|*.txt;*.*"
// gives two entries. The first one, the most recently used, becomes the current text.
void ConversionDialog::readMasks()
{
    auto settings = openCommanderSettings();
    settings->beginGroup("Main Window");
    settings->beginGroup("Conversion");
    initCombo(m_nameFiltersCombo, settings->value("Masks", "*.*").toString().split(';', Qt::SkipEmptyParts));
    m_nameFiltersCombo->setCurrentIndex(0);
}

void ConversionDialog::writeMasks()
{
    // The groups need no endGroup here, because the settings object is local and is destroyed, and
    // its changes written out, on return.
    auto settings = openCommanderSettings();
    settings->beginGroup("Main Window");
    settings->beginGroup("Conversion");
    settings->setValue("Masks", maskHistory(m_nameFiltersCombo));
}

void ConversionDialog::initCombo(QComboBox* combo, const QStringList& texts)
{
    qDebug() << "SIZE COUNT" << texts.size();
    combo->addItems(texts);
}

// Puts the current text first and returns at most ten entries. With the items a, b, c and the
// current text c the result is "c;a;b".
QString ConversionDialog::maskHistory(QComboBox* combo)
{
    const int count = qMin(combo->count(), kMaskHistorySize);
    QStringList history;
    for (int i = 0; i < count; ++i)
        history << combo->itemText(i).trimmed();
    const QString current = combo->currentText();
    const int found = history.indexOf(current);
    // A known mask moves to the front, so the length stays the same. A new one pushes out the
    // tenth entry when the list is full, which leaves nine before the prepend.
    if (found >= 0)
        history.removeAt(found);
    else if (count == kMaskHistorySize)
        history.removeLast();
    history.prepend(current);
    return history.join(';');
}
