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

// A reader's list, read once for the whole program.
template <class ListReader> const QStringList& ReaderList()
{
    // There is one static per reader type, so each reader keeps its own list. The reference stays
    // valid while the program runs, and the boxes and EntryAt count positions in the same list.
    static const QStringList list = []
    {
        QStringList out;
        ListReader().lines(out);
        return out;
    }();
    return list;
}

const QStringList& Databases()
{
    return ReaderList<DatabaseListReader>();
}

const QStringList& Apis()
{
    return ReaderList<DatabaseAPIListReader>();
}

// A label and its combo in a row of grid.
QComboBox* Row(QWidget* parent, QGridLayout* grid, int row, QLabel** label, const char* labelName,
               const char* comboName)
{
    *label = new QLabel(parent);
    (*label)->setObjectName(labelName);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(comboName);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long product names would widen the dialog beyond the screen.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this size policy the width follows these 20 characters and not the longest entry.
    combo->setMinimumContentsLength(20);
    grid->addWidget(*label, row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

// A missing or non-numeric value becomes 0, the empty entry. A number out of range passes through,
// so the callers check it against their list.
int StoredIndex(const QVariant& value)
{
    bool ok = false;
    const int index = value.toInt(&ok);
    return ok ? index : 0;
}

// The entry a box shows at a stored index: the empty entry first, then the list.
QString EntryAt(const QStringList& list, int index)
{
    // The box is one ahead of the list: index 1 is list.at(0), while 0 and anything beyond the
    // list give an empty text.
    if (index < 1 || index > list.size())
        return QString();
    return list.at(index - 1);
}

} // namespace

// openSettings is kept and called anew for each read or write, so it must stay callable as long as
// the dialog lives and must return a settings object each time.
ConversionOptionsDialog::ConversionOptionsDialog(bool isSource, const QStringList& directionNames,
                                                 std::function<std::unique_ptr<QSettings>()> openSettings,
                                                 const QString& settingsGroup)
    : QDialog(nullptr), m_group(settingsGroup), m_openSettings(std::move(openSettings))
{
    setObjectName("ConversionOptionsDialog");
    // Layouts, not the form's pixel places: the labels keep their whole texts at any font size.
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->setObjectName("horizontalLayout_3");
    comboBoxConversion = Row(this, top, 0, &labelDirection, "labelDirection", "comboBoxConversion");
    comboBoxConversion->setFocusPolicy(Qt::NoFocus);
    groupBox = new QGroupBox("Application Conversion", this);
    groupBox->setObjectName("groupBox");
    auto* rows = new QGridLayout(groupBox);
    comboBoxDB = Row(groupBox, rows, 0, &labelDB, "labelDB", "comboBoxDB");
    comboBoxApi = Row(groupBox, rows, 1, &labelAPI, "labelAPI", "comboBoxApi");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName("buttonBox");
    layout->addLayout(top);
    layout->addWidget(groupBox);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The side comes first because its name is part of the settings keys that readSettings uses;
    // the boxes are filled before that call because it checks the stored indexes against their
    // counts.
    setSide(isSource);
    comboBoxConversion->addItems(directionNames);
    comboBoxApi->addItem(QString());
    comboBoxApi->addItems(Apis());
    comboBoxDB->addItem(QString());
    comboBoxDB->addItems(Databases());
    readSettings();
}

// Changes the texts and, through m_side, the place where settings are read and written. The boxes
// keep their selection; readSettings has to be called to show the choice stored for the new side.
void ConversionOptionsDialog::setSide(bool isSource)
{
    m_isSource = isSource;
    m_side = isSource ? "Source" : "Target";
    setWindowTitle(m_side + " Settings");
    labelDirection->setText(m_side + ":");
    labelDB->setText(m_side + " Database:");
    labelAPI->setText(m_side + " Database API:");
}

// Shows the dialog for one direction and waits for the answer. On Cancel nothing is stored and no
// signal is sent. On Ok the settings are written before ChangeOption goes out, so a slot that asks
// storedApi() or storedDatabase() gets the new choice.
bool ConversionOptionsDialog::execForIndex(int index)
{
    comboBoxConversion->setCurrentIndex(index);
    if (exec() != QDialog::Accepted)
        return false;
    writeSettings();
    emit ChangeOption(comboBoxApi->currentText(), comboBoxDB->currentText());
    return true;
}

int ConversionOptionsDialog::currentIndex() const
{
    return comboBoxConversion->currentIndex();
}

void ConversionOptionsDialog::selectedOptions(QString& api, QString& db) const
{
    api = comboBoxApi->currentText();
    db = comboBoxDB->currentText();
}

// The side's name appears in both group and key: with m_group "X" the source side reads
// DatabaseAPISource and DatabaseSource in the group XSource.
void ConversionOptionsDialog::readIndexes(int& apiIndex, int& databaseIndex) const
{
    auto settings = m_openSettings();
    settings->beginGroup(m_group + m_side);
    apiIndex = StoredIndex(settings->value("DatabaseAPI" + m_side));
    databaseIndex = StoredIndex(settings->value("Database" + m_side));
    settings->endGroup();
}

void ConversionOptionsDialog::readSettings()
{
    int api = 0;
    int database = 0;
    readIndexes(api, database);
    // An index the box does not have, say 7 where it holds 5 entries, selects nothing (-1), and
    // currentText() is then empty.
    comboBoxApi->setCurrentIndex(api >= 0 && api < comboBoxApi->count() ? api : -1);
    comboBoxDB->setCurrentIndex(database >= 0 && database < comboBoxDB->count() ? database : -1);
}

void ConversionOptionsDialog::writeSettings()
{
    auto settings = m_openSettings();
    settings->beginGroup(m_group + m_side);
    // What is stored is the position in the box, counting the empty entry, and not the name:
    // inserting or reordering entries in the readers' lists changes what an existing setting
    // means.
    settings->setValue("DatabaseAPI" + m_side, comboBoxApi->currentIndex());
    settings->setValue("Database" + m_side, comboBoxDB->currentIndex());
    settings->endGroup();
}

// Answers from the settings of the current side and not from the box, so a choice not yet
// confirmed with Ok does not show here; selectedOptions gives what the boxes hold.
QString ConversionOptionsDialog::storedApi() const
{
    int api = 0;
    int database = 0;
    readIndexes(api, database);
    return EntryAt(Apis(), api);
}

QString ConversionOptionsDialog::storedDatabase() const
{
    int api = 0;
    int database = 0;
    readIndexes(api, database);
    // The same index rule as for the API: a stored 0, or one past the end of the list, answers an
    // empty text.
    return EntryAt(Databases(), database);
}
