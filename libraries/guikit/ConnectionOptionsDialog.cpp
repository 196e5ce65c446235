// The connection options dialog.
#include "ConnectionOptionsDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace
{

// Returns its argument so that creating and naming fit in one expression. It serves layouts as
// well as widgets, since setObjectName is all it needs.
template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

void FixField(QWidget* field)
{
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    field->setSizePolicy(policy);
    field->setMinimumWidth(250);
    field->setFixedHeight(20);
}

} // namespace

// Builds the form, fills the DSN list, then connects the signals and picks the side. The initial
// check comes last, once both radio buttons share a group and the fields it enables exist.
ConnectionOptionsDialog::ConnectionOptionsDialog(QWidget* parent, bool userDsnChecked) : QDialog(parent)
{
    setObjectName("ConnectionOptionsDialog");
    setWindowTitle("Connection options");
    resize(427, 165);
    auto* grid = Named(new QGridLayout(this), "gridLayout");
    auto* common = Named(new QGridLayout, "glCommon");
    grid->addLayout(common, 0, 0);
    rbSetUserDSN = Named(new QRadioButton(this), "rbSetUserDSN");
    // The radio buttons carry no text, their captions being separate labels in column 1, so the
    // narrow cap cuts nothing off.
    rbSetUserDSN->setMaximumWidth(20);
    rbSetFileDSN = Named(new QRadioButton(this), "rbSetFileDSN");
    rbSetFileDSN->setMaximumWidth(20);
    cbDSN = Named(new QComboBox(this), "cbDSN");
    leFileDSN = Named(new QLineEdit(this), "leFileDSN");
    tbOpenFile = Named(new QToolButton(this), "tbOpenFile");
    tbOpenFile->setIcon(QIcon(":/images/search.png"));
    leUserName = Named(new QLineEdit(this), "leUserName");
    lePassword = Named(new QLineEdit(this), "lePassword");
    lePassword->setEchoMode(QLineEdit::Password);
    for (QWidget* field : {static_cast<QWidget*>(cbDSN), static_cast<QWidget*>(leFileDSN),
                           static_cast<QWidget*>(leUserName), static_cast<QWidget*>(lePassword)})
        FixField(field);
    common->addWidget(rbSetUserDSN, 0, 0);
    common->addWidget(Named(new QLabel("User/System DSN", this), "lUserSysDSN"), 0, 1);
    common->addWidget(cbDSN, 0, 2);
    common->addWidget(rbSetFileDSN, 3, 0);
    common->addWidget(Named(new QLabel("File DSN", this), "lFileDSN"), 3, 1);
    common->addWidget(leFileDSN, 3, 2);
    common->addWidget(tbOpenFile, 3, 3);
    common->addWidget(Named(new QLabel("User name", this), "lUserName"), 6, 1);
    common->addWidget(leUserName, 6, 2);
    common->addWidget(Named(new QLabel("Password", this), "lPassword"), 7, 1);
    common->addWidget(lePassword, 7, 2);
    lPasswordNote = Named(new QLabel(this), "lPasswordNote");
    lPasswordNote->setWordWrap(true);
    // The note takes no room until setPasswordNote gives it a text.
    lPasswordNote->hide();
    common->addWidget(lPasswordNote, 8, 1, 1, 3);
    bbMain = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "bbMain");
    grid->addWidget(bbMain, 1, 0);
    connect(bbMain, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bbMain, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each call links just one pair, so the chain has to be written in the order the Tab key
    // should follow.
    setTabOrder(rbSetUserDSN, rbSetFileDSN);
    setTabOrder(rbSetFileDSN, cbDSN);
    setTabOrder(cbDSN, leFileDSN);
    setTabOrder(leFileDSN, tbOpenFile);
    setTabOrder(tbOpenFile, leUserName);
    setTabOrder(leUserName, lePassword);
    setTabOrder(lePassword, bbMain);

    // The empty first entry lets the box show no DSN: until a name is chosen, currentText() is "".
    cbDSN->addItem(QString());
    cbDSN->addItems(loadDataSources());
    connect(tbOpenFile, &QToolButton::clicked, this, &ConnectionOptionsDialog::getOpenFileDSN);
    // A button group is exclusive by default: checking one of the two buttons unchecks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(rbSetFileDSN);
    group->addButton(rbSetUserDSN);
    // clicked comes from the user's action and not from setChecked, which is why
    // changeWidgetsAccessibility is called by hand at the end of the constructor.
    connect(rbSetUserDSN, &QRadioButton::clicked, this, &ConnectionOptionsDialog::changeWidgetsAccessibility);
    connect(rbSetFileDSN, &QRadioButton::clicked, this, &ConnectionOptionsDialog::changeWidgetsAccessibility);
    connect(bbMain, &QDialogButtonBox::clicked, this, &ConnectionOptionsDialog::controlButtonClicked);
    (userDsnChecked ? rbSetUserDSN : rbSetFileDSN)->setChecked(true);
    changeWidgetsAccessibility();
}

// Asks the ODBC driver manager for the names of the user and system data sources. If no
// environment can be allocated the list is empty and the dialog still opens, with only the blank
// entry in the box.
QStringList ConnectionOptionsDialog::loadDataSources()
{
    QStringList names;
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return names;
    // The version has to be declared before any other call on the environment; without it
    // SQLDataSources fails with a sequence error.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // Room for names longer than the 255 bytes a DSN name used to have.
    std::vector<SQLCHAR> name(4096);
    std::vector<SQLCHAR> description(4096);
    for (;;)
    {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        // SQL_FETCH_NEXT also serves the first call, where it starts at the first data source. The
        // buffer sizes are passed as SQLSMALLINT, so they must stay at or below 32767.
        const SQLRETURN result = SQLDataSources(
            environment, SQL_FETCH_NEXT, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
            description.data(), static_cast<SQLSMALLINT>(description.size()), &descriptionLength);
        // The end of the list (SQL_NO_DATA) and a real error both stop the loop, and the names
        // read so far are kept. A result with a warning, such as a cut description, counts as
        // success.
        if (!SQL_SUCCEEDED(result))
            break;
        // The name is taken up to its terminating zero and read as UTF-8; nameLength is not used.
        names << QString::fromUtf8(reinterpret_cast<const char*>(name.data()));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return names;
}

// Answers the text of the side that is checked. userDsn() and fileDsn() give their own field
// whichever side is checked.
QString ConnectionOptionsDialog::dataSource() const
{
    if (rbSetFileDSN->isChecked())
        return leFileDSN->text();
    if (rbSetUserDSN->isChecked())
        return cbDSN->currentText();
    return QString();
}

QString ConnectionOptionsDialog::userDsn() const
{
    return cbDSN->currentText();
}

QString ConnectionOptionsDialog::fileDsn() const
{
    return leFileDSN->text();
}

QString ConnectionOptionsDialog::userName() const
{
    return leUserName->text();
}

QString ConnectionOptionsDialog::password() const
{
    return lePassword->text();
}

bool ConnectionOptionsDialog::isUserDsnChecked() const
{
    return rbSetUserDSN->isChecked();
}

// A name that is not in the list leaves the present selection as it is; the match is on the whole
// name, with case.
void ConnectionOptionsDialog::selectUserDsn(const QString& name)
{
    const int index = cbDSN->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        cbDSN->setCurrentIndex(index);
}

void ConnectionOptionsDialog::setFileDsn(const QString& text)
{
    leFileDSN->setText(text);
}

void ConnectionOptionsDialog::setUserName(const QString& text)
{
    leUserName->setText(text);
}

void ConnectionOptionsDialog::setPassword(const QString& text)
{
    lePassword->setText(text);
}

// An empty text hides the note again, but the dialog keeps the height it has reached.
void ConnectionOptionsDialog::setPasswordNote(const QString& text)
{
    lPasswordNote->setText(text);
    lPasswordNote->setVisible(!text.isEmpty());
    // The wrapped note needs the height of its lines: the dialog grows to hold them.
    if (layout())
        layout()->activate();
    // heightForWidth answers -1 when the layout's height does not depend on its width, and then
    // the size hint decides. The dialog only ever grows: at height 165 with 200 needed it becomes
    // 200, with 150 needed it stays at 165.
    resize(width(),
           qMax(height(), heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height()));
}

// Cancelling the file dialog gives an empty path, and the text already in the field stays.
void ConnectionOptionsDialog::getOpenFileDSN()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), QString(),
                                                      tr("ODBC File Data Sources (*.dsn);;All Files (*.*)"));
    if (!path.isEmpty())
        leFileDSN->setText(QDir::toNativeSeparators(path));
}

// The fields of the other side are only disabled, not cleared, so switching back and forth loses
// no input.
void ConnectionOptionsDialog::changeWidgetsAccessibility()
{
    const bool user = rbSetUserDSN->isChecked();
    cbDSN->setEnabled(user);
    leFileDSN->setEnabled(!user);
    tbOpenFile->setEnabled(!user);
}

// Every button of the box other than Ok marks the dialog as cancelled.
void ConnectionOptionsDialog::controlButtonClicked(QAbstractButton* button)
{
    if (bbMain->standardButton(button) != QDialogButtonBox::Ok)
        cancelled = true;
}

// accept() and reject() both end here, so closing by Escape or by the window frame, where no
// button of the box is clicked, sets the flag too.
void ConnectionOptionsDialog::done(int result)
{
    if (result != QDialog::Accepted)
        cancelled = true;
    QDialog::done(result);
}
