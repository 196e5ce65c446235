// The conversion options dialog.
#include "ConversionOptionsDialog.h"

#include "DirectionLists.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>

namespace
{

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

// A row of a label and a combo in a widget placed at absolute coordinates.
QComboBox* Row(QWidget* parent, const char* name, const QRect& geometry, QLabel** label)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(name);
    holder->setGeometry(geometry);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    *label = new QLabel(holder);
    auto* combo = new QComboBox(holder);
    layout->addWidget(*label);
    layout->addWidget(combo);
    return combo;
}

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
    resize(460, 190);
    setMaximumSize(460, 190);
    comboBoxConversion = Row(this, "horizontalLayoutWidget_3", QRect(20, 10, 421, 22), &labelDirection);
    comboBoxConversion->setFocusPolicy(Qt::NoFocus);
    labelDirection->setMaximumWidth(120);
    auto* group = new QGroupBox("Application Conversion", this);
    group->setObjectName("groupBox");
    group->setGeometry(10, 50, 441, 101);
    comboBoxDB = Row(group, "horizontalLayoutWidget", QRect(10, 20, 421, 31), &labelDB);
    labelDB->setMaximumWidth(120);
    comboBoxApi = Row(group, "horizontalLayoutWidget_2", QRect(10, 60, 421, 31), &labelAPI);
    labelAPI->setFixedWidth(120);
    comboBoxConversion->setObjectName("comboBoxConversion");
    comboBoxDB->setObjectName("comboBoxDB");
    comboBoxApi->setObjectName("comboBoxApi");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setGeometry(90, 150, 341, 32);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setSide(isSource);
    comboBoxConversion->addItems(directionNames);
    QStringList names;
    Apis().lines(names);
    comboBoxApi->addItem(QString());
    comboBoxApi->addItems(names);
    Databases().lines(names);
    comboBoxDB->addItem(QString());
    comboBoxDB->addItems(names);
    readSettings();
}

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

void ConversionOptionsDialog::readSettings()
{
    auto settings = m_openSettings();
    settings->beginGroup("ConversionOptionsDialog" + m_side);
    comboBoxApi->setCurrentIndex(StoredIndex(settings->value("DatabaseAPI" + m_side)));
    comboBoxDB->setCurrentIndex(StoredIndex(settings->value("Database" + m_side)));
}

void ConversionOptionsDialog::writeSettings()
{
    auto settings = m_openSettings();
    settings->beginGroup("ConversionOptionsDialog" + m_side);
    settings->setValue("DatabaseAPI" + m_side, comboBoxApi->currentIndex());
    settings->setValue("Database" + m_side, comboBoxDB->currentIndex());
}
