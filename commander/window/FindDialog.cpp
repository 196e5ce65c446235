// The find dialog and its settings in "Main Window/FindDialog".
#include "FindDialog.h"

#include "CommanderSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Collects the input of a file search and turns it into plain values for the caller. execFind
// drives a run: it matches the enabled fields to the radio buttons, loads the stored histories and
// options, blocks in the modal dialog, copies the widgets' state to the reference parameters and
// stores it again. readSettings and writeSettings share this group and its key names, so the two
// must change together. The several-texts field and the choice between the two radio buttons are
// not stored.
const char* const kGroup = "Main Window/FindDialog";

// Hands the widget back with its own type, so one expression can create it, name it and assign it
// to a member.
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

QComboBox* EditableCombo(QWidget* parent, const char* name)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(true);
    return combo;
}

// A field below its radio button, set in from the button's text.
void Indented(QGridLayout* grid, int row, QWidget* field)
{
    // The fixed, 20 pixel wide spacer gives column 0 its width. The radio buttons span both
    // columns and so start further left than the fields.
    grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), row, 0);
    grid->addWidget(field, row, 1);
}

} // namespace

// Layouts in the form's order, not its pixel places: every text shows whole at any font size.
FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("FindDialog");
    setMinimumWidth(375);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Named(new QLabel(tr("Find Files:"), this), "label_2"));
    m_findFiles = EditableCombo(this, "comboBoxFindFiles");
    layout->addWidget(m_findFiles);
    layout->addWidget(Named(new QLabel(tr("Search in:"), this), "label_3"));
    m_searchIn = EditableCombo(this, "comboBoxSearchIn");
    layout->addWidget(m_searchIn);

    auto* textBox = Named(new QGroupBox(tr("Find Text:"), this), "groupBox_2");
    auto* texts = new QGridLayout(textBox);
    m_single = Named(new QRadioButton(tr("Singe word/phrase"), textBox), "radioButtonCombo");
    // Both radio buttons have the group box as parent, which makes them exclude each other; one
    // starts checked so that a text field is in use from the beginning.
    m_single->setChecked(true);
    // Tab passes over the radio button and goes to the input fields; a mouse click still switches
    // it.
    m_single->setFocusPolicy(Qt::NoFocus);
    texts->addWidget(m_single, 0, 0, 1, 2);
    m_findText = EditableCombo(textBox, "comboBoxFindText");
    Indented(texts, 1, m_findText);
    m_multiple = Named(new QRadioButton(tr("Multiple words/phrases (separated by new line) "), textBox),
                       "radioButtonEdit");
    m_multiple->setFocusPolicy(Qt::NoFocus);
    texts->addWidget(m_multiple, 2, 0, 1, 2);
    m_texts = Named(new QTextEdit(textBox), "textEditTextFind");
    m_texts->setMinimumHeight(64);
    Indented(texts, 3, m_texts);
    layout->addWidget(textBox);

    auto* options = Named(new QGroupBox(tr("Find options:"), this), "groupBox");
    auto* rows = new QVBoxLayout(options);
    m_matchCase = Named(new QCheckBox(tr("Match case"), options), "checkBoxMatchCase");
    m_wholeWords = Named(new QCheckBox(tr("Whole words only"), options), "checkBoxWholeWord");
    m_syntax = Named(new QComboBox(options), "comboBoxPatternSyntax");
    // The order matters: writeSettings stores the index of the chosen item, so moving items would
    // change what a stored index selects. The index is not QRegExp's number: "RegExp" is item 1
    // here but syntax 0. patternSyntax() translates by the item's text.
    m_syntax->addItems({tr("Wildcard"), tr("RegExp"), tr("RegExp2"), tr("FixedString")});
    rows->addWidget(m_matchCase);
    rows->addWidget(m_wholeWords);
    rows->addWidget(m_syntax);
    layout->addWidget(options);

    auto* buttons =
        Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
              "buttonBox");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowTitle(tr("Dialog"));
}

bool FindDialog::execFind(QString& masks, QString& folder, QString& text, int& patternSyntax, bool& matchCase,
                          bool& wholeWords)
{
    // Called directly once, because clicked() comes from the user's clicks and not from
    // setChecked(), so the fields would otherwise not follow the initial choice.
    changeControl();
    // execFind may run more than once on the same dialog; the unique connection keeps a later run
    // from attaching the slot a second time.
    connect(m_single, &QRadioButton::clicked, this, &FindDialog::changeControl, Qt::UniqueConnection);
    connect(m_multiple, &QRadioButton::clicked, this, &FindDialog::changeControl, Qt::UniqueConnection);
    setWindowTitle(tr("Find"));
    readSettings(folder);
    const bool accepted = exec() == QDialog::Accepted;
    if (folder.isEmpty())
    {
        QMessageBox box(QMessageBox::Warning, tr("Find"), tr("Empty folder to search"), QMessageBox::Ok,
                        this);
        box.exec();
        return false;
    }
    comboText(m_findFiles, masks);
    comboText(m_searchIn, folder);
    if (m_single->isChecked())
        comboText(m_findText, text);
    else
        text = m_texts->toPlainText();
    matchCase = m_matchCase->isChecked();
    wholeWords = m_wholeWords->isChecked();
    // The parameter of the same name hides the method, hence the explicit this.
    patternSyntax = this->patternSyntax();
    // Comes before the result is returned and does not depend on it, so a cancelled dialog keeps
    // its entries too.
    writeSettings();
    return accepted;
}

void FindDialog::changeControl()
{
    m_findText->setEnabled(m_single->isChecked());
    m_texts->setEnabled(!m_single->isChecked());
}

void FindDialog::readSettings(const QString& folder)
{
    auto settings = openCommanderSettings();
    settings->beginGroup(kGroup);
    // The default offers all files and a named type with its masks in parentheses; extractMasks
    // later takes out the part between them.
    fillComboHistory(m_findFiles,
                     settings
                         ->value("FindFiles",
                                 "*.*;PowerBuilder Source Files (*.srd, *.srw, *.sru, *.srf, *.srs, "
                                 "*.srq, *.sra, *.srm)")
                         .toString());
    fillComboHistory(m_searchIn, settings->value("SearchIn", folder).toString());
    // The caller's folder becomes the current entry. The comparison is exact and case-sensitive,
    // so "/Data" does not select a stored "/data" and goes in at the front as a new entry. A
    // folder already in the history is selected where it stands.
    int index = m_searchIn->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
    {
        m_searchIn->insertItem(0, folder);
        index = 0;
    }
    m_searchIn->setCurrentIndex(index);
    fillComboHistory(m_findText, settings->value("FindText").toString());
    // An empty first entry makes the dialog open without a search text, while the earlier texts
    // stay in the list. An empty text means a search by file name alone.
    m_findText->insertItem(0, QString());
    m_findText->setCurrentIndex(0);
    m_matchCase->setChecked(settings->value("IsCaseValuse", false).toBool());
    m_wholeWords->setChecked(settings->value("IsWholeWords", false).toBool());
    m_syntax->setCurrentIndex(settings->value("PatternSynx", 0).toInt());
}

void FindDialog::writeSettings()
{
    auto settings = openCommanderSettings();
    settings->beginGroup(kGroup);
    QString history;
    comboHistory(m_findFiles, history);
    settings->setValue("FindFiles", history);
    // One string serves the three boxes in turn and is emptied in between, so no history can carry
    // over into the next key.
    history.clear();
    comboHistory(m_searchIn, history);
    settings->setValue("SearchIn", history);
    history.clear();
    comboHistory(m_findText, history);
    settings->setValue("FindText", history);
    // The key names must stay spelled as readSettings has them, or stored choices are lost.
    settings->setValue("IsCaseValuse", m_matchCase->isChecked());
    settings->setValue("IsWholeWords", m_wholeWords->isChecked());
    settings->setValue("PatternSynx", m_syntax->currentIndex());
}

int FindDialog::patternSyntax() const
{
    // Compares with the same translated texts that the constructor added; a text changed there but
    // not here would fall through to 2, fixed string. That is also the result when no item is
    // selected.
    const QString item = m_syntax->currentText();
    if (item == tr("Wildcard"))
        return 1;
    if (item == tr("RegExp"))
        return 0;
    if (item == tr("RegExp2"))
        return 3;
    return 2;
}
