// The find dialog and its settings in "Main Window/FindDialog".
#include "FindDialog.h"

#include "CommanderSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

namespace
{

// Asks what to search for and where, and keeps the answers for the next time. The constructor lays
// out the widgets at fixed places; a run then sets which text field is usable, loads the settings,
// shows the dialog, copies the fields into the caller's variables and stores them. Loading and
// storing use the same group and keys, so the two have to change together.
const char* const kGroup = "Main Window/FindDialog";

// Returns the widget with its own type, so that creating, naming and placing it fit in one
// expression.
template <typename W> W* Placed(W* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A text widget keeps its place but grows to show its whole text (within its parent) when the
// font needs more than the form's width.
template <typename W> W* Labelled(W* widget, const char* name, int x, int y, int w, int h)
{
    Placed(widget, name, x, y, w, h);
    // The parent must have its final size by now. At x = 20 in the 375 wide dialog the room is
    // 355: a label of width 46 whose text needs 70 becomes 70, one that needs 30 stays 46, and one
    // that needs 400 stops at 355.
    const int room = widget->parentWidget()->width() - x;
    widget->resize(std::max(w, std::min(widget->sizeHint().width(), room)), h);
    return widget;
}

QComboBox* EditableCombo(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* combo = Placed(new QComboBox(parent), name, x, y, w, h);
    combo->setEditable(true);
    return combo;
}

} // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("FindDialog");
    // Comes before the labels, whose room is worked out from this width.
    setFixedSize(375, 440);
    Labelled(new QLabel(tr("Find Files:"), this), "label_2", 20, 10, 46, 14);
    m_findFiles = EditableCombo(this, "comboBoxFindFiles", 20, 30, 331, 22);
    Labelled(new QLabel(tr("Search in:"), this), "label_3", 20, 60, 46, 14);
    m_searchIn = EditableCombo(this, "comboBoxSearchIn", 20, 80, 331, 22);
    // The radio buttons are children of this box, which makes them exclude each other without a
    // button group.
    auto* textBox = Placed(new QGroupBox(tr("Find Text:"), this), "groupBox_2", 20, 110, 331, 161);
    m_single =
        Labelled(new QRadioButton(tr("Singe word/phrase"), textBox), "radioButtonCombo", 10, 20, 131, 18);
    m_single->setChecked(true);
    // Without focus the radio buttons are left out of the Tab order, which then leads from field
    // to field.
    m_single->setFocusPolicy(Qt::NoFocus);
    m_findText = EditableCombo(textBox, "comboBoxFindText", 40, 40, 281, 22);
    m_multiple = Labelled(new QRadioButton(tr("Multiple words/phrases (separated by new line) "), textBox),
                          "radioButtonEdit", 10, 70, 261, 18);
    m_multiple->setFocusPolicy(Qt::NoFocus);
    m_texts = Placed(new QTextEdit(textBox), "textEditTextFind", 40, 90, 281, 64);
    auto* options = Placed(new QGroupBox(tr("Find options:"), this), "groupBox", 20, 280, 331, 111);
    m_matchCase = Labelled(new QCheckBox(tr("Match case"), options), "checkBoxMatchCase", 20, 20, 91, 19);
    m_wholeWords =
        Labelled(new QCheckBox(tr("Whole words only"), options), "checkBoxWholeWord", 20, 40, 111, 18);
    m_syntax = Placed(new QComboBox(options), "comboBoxPatternSyntax", 20, 70, 231, 22);
    // patternSyntax() compares the current text with these same translated strings, and the
    // settings store the index. A changed text or order therefore affects both.
    m_syntax->addItems({tr("Wildcard"), tr("RegExp"), tr("RegExp2"), tr("FixedString")});
    auto* buttons =
        Placed(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
               "buttonBox", 180, 400, 181, 32);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowTitle(tr("Dialog"));
}

bool FindDialog::execFind(QString& masks, QString& folder, QString& text, int& patternSyntax, bool& matchCase,
                          bool& wholeWords)
{
    // Called once by hand, since clicked is not emitted before the user clicks and the field that
    // is not in use has to be disabled from the start.
    changeControl();
    // The connections are made in each run; UniqueConnection keeps a second run from adding them
    // again.
    connect(m_single, &QRadioButton::clicked, this, &FindDialog::changeControl, Qt::UniqueConnection);
    connect(m_multiple, &QRadioButton::clicked, this, &FindDialog::changeControl, Qt::UniqueConnection);
    setWindowTitle(tr("Find"));
    readSettings(folder);
    const bool accepted = exec() == QDialog::Accepted;
    // An empty folder from the caller ends in this warning and false. The caller's variables are
    // then left as they were and no settings are stored.
    if (folder.isEmpty())
    {
        QMessageBox box(QMessageBox::Warning, tr("Find"), tr("Empty folder to search"), QMessageBox::Ok,
                        this);
        box.exec();
        return false;
    }
    // From here on the variables are filled and the settings stored whether the dialog was
    // accepted or not; only the return value tells the two apart.
    comboText(m_findFiles, masks);
    comboText(m_searchIn, folder);
    if (m_single->isChecked())
        comboText(m_findText, text);
    else
        text = m_texts->toPlainText();
    matchCase = m_matchCase->isChecked();
    wholeWords = m_wholeWords->isChecked();
    // this-> is needed because the parameter of the same name hides the method.
    patternSyntax = this->patternSyntax();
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
    fillComboHistory(m_findFiles,
                     settings
                         ->value("FindFiles",
                                 "*.*;PowerBuilder Source Files (*.srd, *.srw, *.sru, *.srf, *.srs, "
                                 "*.srq, *.sra, *.srm)")
                         .toString());
    fillComboHistory(m_searchIn, settings->value("SearchIn", folder).toString());
    // The caller's folder is selected, not the last one searched. With "/a" and "/b" in the list,
    // "/b" selects index 1, while "/c" is inserted at 0 and selected there. Case matters, so "/B"
    // counts as another folder.
    int index = m_searchIn->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
    {
        m_searchIn->insertItem(0, folder);
        index = 0;
    }
    m_searchIn->setCurrentIndex(index);
    fillComboHistory(m_findText, settings->value("FindText").toString());
    // The empty entry on top lets the dialog open without a search text while the earlier ones
    // stay in the list below it.
    m_findText->insertItem(0, QString());
    m_findText->setCurrentIndex(0);
    // The odd spelling of this key and of "PatternSynx" is also used by writeSettings(); changing
    // one side would lose the stored value.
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
    // Emptied before each use, so that no list starts with the entries of another.
    history.clear();
    comboHistory(m_searchIn, history);
    settings->setValue("SearchIn", history);
    history.clear();
    comboHistory(m_findText, history);
    settings->setValue("FindText", history);
    settings->setValue("IsCaseValuse", m_matchCase->isChecked());
    settings->setValue("IsWholeWords", m_wholeWords->isChecked());
    settings->setValue("PatternSynx", m_syntax->currentIndex());
}

// The result is not the combo box index: the entries at 0, 1, 2 and 3 give 1, 0, 3 and 2. The
// index is what the settings keep, the result is what the caller of execFind gets.
int FindDialog::patternSyntax() const
{
    const QString item = m_syntax->currentText();
    if (item == tr("Wildcard"))
        return 1;
    if (item == tr("RegExp"))
        return 0;
    if (item == tr("RegExp2"))
        return 3;
    return 2;
}
