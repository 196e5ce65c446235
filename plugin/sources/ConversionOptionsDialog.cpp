/*
 * Builds the settings dialog for one side of a conversion and keeps its database and API choices
 * between sessions. The constructor creates the widgets, names the side and then fills the lists;
 * this order matters because the settings keys are made from the side's name. execForIndex shows
 * the dialog and, once confirmed, stores the two indexes and emits the chosen texts. The stored
 * texts are looked up from the settings and the lists, not from the boxes, so they reflect the
 * last saved choice. Boxes and lookups share one numbering, in which 0 is the blank entry.
 */
#include "ConversionOptionsDialog.h"

#include "DirectionLists.h"
#include "PluginSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace
{

// Returns the row and hands its layout back through the reference, so callers can add widgets at
// once. The parent owns the row, and the zero margins leave the whole geometry to its contents.
QWidget* rowWidget(QWidget* parent, const char* name, const QRect& geometry, QHBoxLayout*& layout,
                   const char* layoutName)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setGeometry(geometry);
    layout = new QHBoxLayout(row);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

// A reader's list, read once for the whole plug-in.
template <class ListReader> const QStringList& readerList()
{
    // Each ListReader type instantiates its own copy of this static, so the database and API lists
    // stay apart. Callers may hold the reference, as the list is not rebuilt.
    static const QStringList list = []
    {
        QStringList out;
        ListReader().lines(out);
        return out;
    }();
    return list;
}

const QStringList& databaseList()
{
    return readerList<DatabaseListReader>();
}

const QStringList& apiList()
{
    return readerList<DatabaseAPIListReader>();
}

// The entry the box would show at a stored index: the empty entry first, then the list.
QString entryAt(const QStringList& list, int index)
{
    // Stored indexes are one higher than list positions: with three entries, 1 to 3 are valid and
    // 1 means list.at(0). The upper bound is therefore size() itself, and 0 gives the blank
    // entry's empty text.
    if (index < 1 || index > list.size())
        return QString();
    return list.at(index - 1);
}

} // namespace

// Lays the rows out at fixed positions inside a 460 by 190 dialog. The widgets are children of the
// dialog or of its rows, so Qt deletes them with it and the member pointers own nothing.
void Ui::ConversionOptionsDialog::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("ConversionOptionsDialog"));
    dialog->resize(460, 190);
    dialog->setMaximumSize(460, 190);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setGeometry(QRect(90, 150, 341, 32));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    horizontalLayoutWidget_3 = rowWidget(dialog, "horizontalLayoutWidget_3", QRect(20, 10, 421, 22),
                                         horizontalLayout_3, "horizontalLayout_3");
    labelDirection = new QLabel(horizontalLayoutWidget_3);
    labelDirection->setObjectName(QStringLiteral("labelDirection"));
    labelDirection->setMaximumWidth(120);
    QFont plain = labelDirection->font();
    plain.setBold(false);
    plain.setWeight(50);
    labelDirection->setFont(plain);
    horizontalLayout_3->addWidget(labelDirection);
    comboBoxConversion = new QComboBox(horizontalLayoutWidget_3);
    comboBoxConversion->setObjectName(QStringLiteral("comboBoxConversion"));
    // Tabbing passes over the direction box, which execForIndex sets before the dialog is shown.
    comboBoxConversion->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_3->addWidget(comboBoxConversion);

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setGeometry(QRect(10, 50, 441, 101));
    horizontalLayoutWidget = rowWidget(groupBox, "horizontalLayoutWidget", QRect(10, 20, 421, 31),
                                       horizontalLayout, "horizontalLayout");
    labelDB = new QLabel(horizontalLayoutWidget);
    labelDB->setObjectName(QStringLiteral("labelDB"));
    labelDB->setMaximumWidth(120);
    horizontalLayout->addWidget(labelDB);
    comboBoxDB = new QComboBox(horizontalLayoutWidget);
    comboBoxDB->setObjectName(QStringLiteral("comboBoxDB"));
    comboBoxDB->setEditable(false);
    horizontalLayout->addWidget(comboBoxDB);
    horizontalLayoutWidget_2 = rowWidget(groupBox, "horizontalLayoutWidget_2", QRect(10, 60, 421, 31),
                                         horizontalLayout_2, "horizontalLayout_2");
    labelAPI = new QLabel(horizontalLayoutWidget_2);
    labelAPI->setObjectName(QStringLiteral("labelAPI"));
    labelAPI->setMinimumWidth(120);
    labelAPI->setMaximumWidth(120);
    horizontalLayout_2->addWidget(labelAPI);
    comboBoxApi = new QComboBox(horizontalLayoutWidget_2);
    comboBoxApi->setObjectName(QStringLiteral("comboBoxApi"));
    comboBoxApi->setEditable(false);
    horizontalLayout_2->addWidget(comboBoxApi);

    // These captions are written for the source side; setSide replaces them for the side in use.
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// Puts the source captions back whatever side the dialog stands for, so a call after construction
// has to be followed by setSide.
void Ui::ConversionOptionsDialog::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("ConversionOptionsDialog", text); };
    dialog->setWindowTitle(tr("Source Settings"));
    labelDirection->setText(tr("Source:"));
    groupBox->setTitle(tr("Application Conversion"));
    labelDB->setText(tr("Source Database:"));
    labelAPI->setText(tr("Source Database API:"));
}

ConversionOptionsDialog::ConversionOptionsDialog(bool source, const QStringList& directions)
{
    setupUi(this);
    setSide(source);
    fillLists(directions);
}

ConversionOptionsDialog::~ConversionOptionsDialog() = default;

void ConversionOptionsDialog::setSide(bool source)
{
    isSource = source;
    const QString side = source ? QStringLiteral("Source") : QStringLiteral("Target");
    setWindowTitle(side + QStringLiteral(" Settings"));
    labelDirection->setText(side + QStringLiteral(":"));
    labelDB->setText(side + QStringLiteral(" Database:"));
    labelAPI->setText(side + QStringLiteral(" Database API:"));
    // readIndexes and saveIndexes build their keys from this name, so it must be set before either
    // runs.
    sideName = side;
    // Comes last because it measures the captions set above.
    fitLabels();
}

void ConversionOptionsDialog::fitLabels()
{
    // One column as wide as its longest caption at the font in use: a fixed 120 pixels cut
    // "Source Database API:" at Linux font sizes. The combos keep the rest of each row.
    int width = 120;
    // Each caption gets 6 pixels of slack: one 130 pixels wide makes the column 136, while
    // captions up to 114 leave it at 120.
    for (const QLabel* label : {labelDirection, labelDB, labelAPI})
        width = qMax(width, label->fontMetrics().horizontalAdvance(label->text()) + 6);
    for (QLabel* label : {labelDirection, labelDB, labelAPI})
    {
        // Equal minimum and maximum pin the width, so the layout can't stretch or shrink one
        // caption apart from the others.
        label->setMinimumWidth(width);
        label->setMaximumWidth(width);
    }
}

void ConversionOptionsDialog::fillLists(const QStringList& directions)
{
    comboBoxConversion->addItems(directions);
    // The blank entry takes index 0 and moves the list up by one, which entryAt reverses. Removing
    // it here alone would shift the meaning of stored indexes.
    comboBoxApi->addItem(QString());
    comboBoxApi->addItems(apiList());
    comboBoxDB->addItem(QString());
    comboBoxDB->addItems(databaseList());
    int api = 0;
    int database = 0;
    readIndexes(api, database);
    // A stored index past the end, for instance after a list became shorter, selects nothing. With
    // five entries plus the blank one, count() is 6 and 5 is the last index accepted.
    comboBoxApi->setCurrentIndex(api < comboBoxApi->count() ? api : -1);
    comboBoxDB->setCurrentIndex(database < comboBoxDB->count() ? database : -1);
}

// For the source side this reads "DatabaseAPISource" and "DatabaseSource" in the group
// "ConversionOptionDialogSource". A missing or non-numeric value converts to 0, the blank entry.
void ConversionOptionsDialog::readIndexes(int& apiIndex, int& databaseIndex) const
{
    auto settings = pluginSettings();
    settings->beginGroup(QStringLiteral("ConversionOptionDialog") + sideName);
    apiIndex = settings->value(QStringLiteral("DatabaseAPI") + sideName, QString()).toInt();
    databaseIndex = settings->value(QStringLiteral("Database") + sideName, QString()).toInt();
    settings->endGroup();
}

// Writes the same group and keys that readIndexes reads, so both must change together. The boxes
// are not touched.
void ConversionOptionsDialog::saveIndexes(int apiIndex, int databaseIndex)
{
    auto settings = pluginSettings();
    settings->beginGroup(QStringLiteral("ConversionOptionDialog") + sideName);
    settings->setValue(QStringLiteral("DatabaseAPI") + sideName, apiIndex);
    settings->setValue(QStringLiteral("Database") + sideName, databaseIndex);
    settings->endGroup();
}

// The direction's position in the list given to the constructor; unlike the other two choices it
// is not stored.
int ConversionOptionsDialog::currentIndex() const
{
    return comboBoxConversion->currentIndex();
}

bool ConversionOptionsDialog::execForIndex(int directionIndex)
{
    comboBoxConversion->setCurrentIndex(directionIndex);
    // Cancelling leaves the settings as they were and emits nothing.
    if (exec() != QDialog::Accepted)
        return false;
    const QString api = comboBoxApi->currentText();
    const QString database = comboBoxDB->currentText();
    // Saved before the signal, so a directly connected slot that asks for storedApi or
    // storedDatabase gets the new choice.
    saveIndexes(comboBoxApi->currentIndex(), comboBoxDB->currentIndex());
    emit ChangeOption(api, database);
    return true;
}

// Reads the settings anew on each call, so a selection not yet confirmed in the box doesn't show
// here.
QString ConversionOptionsDialog::storedApi() const
{
    int api = 0;
    int database = 0;
    readIndexes(api, database);
    return entryAt(apiList(), api);
}

QString ConversionOptionsDialog::storedDatabase() const
{
    int api = 0;
    int database = 0;
    readIndexes(api, database);
    return entryAt(databaseList(), database);
}
