// The filter dialog and its "Filters" history.
#include "FilterDialog.h"

#include "CommanderSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>

// Asks for a file filter in an editable combo box that offers the earlier ones. Each run loads the
// stored history, shows the dialog, hands the text back and stores the history again. The widgets
// have fixed places, so the dialog cannot grow.
FilterDialog::FilterDialog() : m_filter(new QComboBox(this))
{
    setObjectName("SetFilterDialog");
    resize(400, 120);
    setMaximumSize(400, 120);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    buttons->setGeometry(40, 80, 341, 32);
    auto* label = new QLabel(tr("Enter file types:"), this);
    label->setObjectName("label");
    label->setGeometry(30, 10, 81, 16);
    m_filter->setObjectName("comboBoxFilter");
    m_filter->setEditable(true);
    m_filter->setGeometry(30, 40, 351, 22);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowTitle(tr("Dialog"));
}

bool FilterDialog::execFilter(QString& filter)
{
    readSettings();
    setWindowTitle(tr("Filter"));
    // The text is handed back and the history stored on Cancel too; the caller has to go by the
    // return value.
    const bool accepted = exec() == QDialog::Accepted;
    comboText(m_filter, filter);
    writeSettings();
    return accepted;
}

void FilterDialog::readSettings()
{
    // The same dialog can be run again, so the entries of the run before are dropped first.
    m_filter->clear();
    auto settings = openCommanderSettings();
    // "*.*" is the history while none has been stored.
    fillComboHistory(m_filter, mainWindowValue(*settings, "Filters", "*.*").toString());
}

void FilterDialog::writeSettings()
{
    QString history;
    comboHistory(m_filter, history);
    auto settings = openCommanderSettings();
    setMainWindowValue(*settings, "Filters", history);
}
