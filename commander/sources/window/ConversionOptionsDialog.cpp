// The conversion options dialog.
#include "ConversionOptionsDialog.h"

#include "DirectionLists.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

namespace
{

// The reader is built on the first call and then shared by all dialogs for the rest of the
// program.
const DatabaseListReader& Databases()
{
    static const DatabaseListReader reader;
    return reader;
}

const DatabaseAPIListReader& Apis()
{
    static const DatabaseAPIListReader reader;
    return reader;
}

// A label and its combo in a row of grid.
QComboBox* Row(QWidget* parent, QGridLayout* grid, int row, QLabel** label)
{
    *label = new QLabel(parent);
    // The label has no text yet: setSide writes it, as it depends on the side. Both widgets belong
    // to parent.
    auto* combo = new QComboBox(parent);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long product names would widen the dialog beyond the screen.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the width follows these 20 characters and not the longest entry.
    combo->setMinimumContentsLength(20);
    grid->addWidget(*label, row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

// A missing or non-numeric value gives 0, the blank first entry; a stored "3" gives 3. The range
// is not checked here: for an index past the end the combo box shows no choice.
int StoredIndex(const QVariant& value)
{
    bool ok = false;
    const int index = value.toInt(&ok);
    return ok ? index : 0;
}

} // namespace

ConversionOptionsDialog::ConversionOptionsDialog(bool isSource, const QStringList& directionNames,
                                                 std::function<std::unique_ptr<QSettings>()> openSettings)
    : QDialog(nullptr), m_openSettings(std::move(openSettings))
{
    // Layouts, not the form's pixel places: the labels keep their whole texts at any font size.
    setMinimumWidth(460);
    // The order of the steps below matters. setSide needs the labels that Row makes, and it sets
    // m_side, from which readSettings builds its keys. readSettings also needs the filled lists,
    // because it selects by index.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->setObjectName("horizontalLayout_3");
    comboBoxConversion = Row(this, top, 0, &labelDirection);
    comboBoxConversion->setFocusPolicy(Qt::NoFocus);
    auto* group = new QGroupBox("Application Conversion", this);
    group->setObjectName("groupBox");
    auto* rows = new QGridLayout(group);
    comboBoxDB = Row(group, rows, 0, &labelDB);
    comboBoxApi = Row(group, rows, 1, &labelAPI);
    comboBoxConversion->setObjectName("comboBoxConversion");
    comboBoxDB->setObjectName("comboBoxDB");
    comboBoxApi->setObjectName("comboBoxApi");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName("buttonBox");
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setSide(isSource);
    comboBoxConversion->addItems(directionNames);
    QStringList names;
    Apis().lines(names);
    // The blank entry stands for no choice and takes index 0, so the first name of the list has
    // index 1. The stored indexes count it too.
    comboBoxApi->addItem(QString());
    comboBoxApi->addItems(names);
    Databases().lines(names);
    comboBoxDB->addItem(QString());
    comboBoxDB->addItems(names);
    readSettings();
}

// Sets the texts and the settings keys together. For the source side the group is
// "ConversionOptionsDialogSource" with the keys "DatabaseAPISource" and "DatabaseSource". The
// selected entries stay as they are; a caller that switches sides has to call readSettings to get
// the other side's choices.
void ConversionOptionsDialog::setSide(bool isSource)
{
    m_isSource = isSource;
    m_side = isSource ? "Source" : "Target";
    setWindowTitle(isSource ? "Source Settings" : "Target Settings");
    labelDirection->setText(isSource ? "Source:" : "Target:");
    labelDB->setText(isSource ? "Source Database:" : "Target Database:");
    labelAPI->setText(isSource ? "Source Database API:" : "Target Database API:");
}

bool ConversionOptionsDialog::execForIndex(int index)
{
    comboBoxConversion->setCurrentIndex(index);
    if (exec() != QDialog::Accepted)
        return false;
    // Stored before the signal goes out, so a directly connected slot that reads the settings
    // finds the new choices. On Cancel neither step happens.
    writeSettings();
    emit ChangeOption(comboBoxApi->currentText(), comboBoxDB->currentText());
    return true;
}

int ConversionOptionsDialog::currentIndex() const
{
    return comboBoxConversion->currentIndex();
}

// Gives the shown texts, not the indexes; the blank entry gives an empty string.
void ConversionOptionsDialog::selectedOptions(QString& api, QString& db) const
{
    api = comboBoxApi->currentText();
    db = comboBoxDB->currentText();
}

// The store is opened anew for each call and destroyed at its end, so the group begun here needs
// no endGroup.
void ConversionOptionsDialog::readSettings()
{
    auto settings = m_openSettings();
    settings->beginGroup("ConversionOptionsDialog" + m_side);
    comboBoxApi->setCurrentIndex(StoredIndex(settings->value("DatabaseAPI" + m_side)));
    comboBoxDB->setCurrentIndex(StoredIndex(settings->value("Database" + m_side)));
}

// Stores positions, not names: when the order of either list changes, a stored index selects a
// different entry. The values reach the disk at the latest when the store is destroyed on return.
void ConversionOptionsDialog::writeSettings()
{
    auto settings = m_openSettings();
    settings->beginGroup("ConversionOptionsDialog" + m_side);
    settings->setValue("DatabaseAPI" + m_side, comboBoxApi->currentIndex());
    settings->setValue("Database" + m_side, comboBoxDB->currentIndex());
}
