// The filter dialog and its "Filters" history.
#include "FilterDialog.h"

#include "CommanderSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Asks for a file-type filter in an editable combo box and keeps the box's entries as the
// "Filters" setting. The constructor builds the form and wires OK and Cancel but touches no
// settings. A run goes through execFilter: it loads the stored history, blocks in the modal
// dialog, hands out the text and writes the history back, whichever button closed it.
FilterDialog::FilterDialog() : m_filter(new QComboBox(this))
{
    setObjectName("SetFilterDialog");
    // A layout, not the form's pixel places, so the label keeps its whole text at any font size.
    setMinimumWidth(400);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Enter file types:"), this);
    label->setObjectName("label");
    m_filter->setObjectName("comboBoxFilter");
    m_filter->setEditable(true);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    layout->addWidget(label);
    layout->addWidget(m_filter);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowTitle(tr("Dialog"));
}

bool FilterDialog::execFilter(QString& filter)
{
    readSettings();
    setWindowTitle(tr("Filter"));
    const bool accepted = exec() == QDialog::Accepted;
    // Filled after Cancel as well, so the caller must test the returned value before it applies
    // the filter.
    comboText(m_filter, filter);
    writeSettings();
    return accepted;
}

void FilterDialog::readSettings()
{
    m_filter->clear();
    auto settings = openCommanderSettings();
    // With nothing stored, the history starts from "*.*", the mask FileView takes as no filter.
    fillComboHistory(m_filter, mainWindowValue(*settings, "Filters", "*.*").toString());
}

void FilterDialog::writeSettings()
{
    QString history;
    comboHistory(m_filter, history);
    auto settings = openCommanderSettings();
    setMainWindowValue(*settings, "Filters", history);
}
