// The new-data-source dialog.
#include "NewDataSourceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <sql.h>
#include <odbcinst.h>

#include <cstdio>

namespace
{
// Collects a driver, a name, a description and key=value lines, and writes them as a data source
// through the ODBC installer library. OK only closes the dialog; the writing happens in Create,
// which reads the input widgets and so needs the dialog object alive. Create checks the driver
// against InstalledDrivers, and its failures go through Fail, which turns the installer's error
// into the text for GetError.
constexpr const char* kUserIni = "odbc.ini";
}

CNewDataSourceDialog::CNewDataSourceDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("New Data Source");
    auto* layout = new QFormLayout(this);
    m_driver = new QComboBox(this);
    m_driver->setObjectName("driver");
    m_driver->setEditable(true);
    for (const std::string& driver : InstalledDrivers())
        m_driver->addItem(QString::fromStdString(driver));
    layout->addRow("Driver:", m_driver);
    m_name = new QLineEdit(this);
    m_name->setObjectName("name");
    layout->addRow("Data Source Name:", m_name);
    m_description = new QLineEdit(this);
    m_description->setObjectName("description");
    layout->addRow("Description:", m_description);
    m_attributes = new QPlainTextEdit(this);
    m_attributes->setObjectName("attributes");
    m_attributes->setPlaceholderText("Database=/path/to/file.db");
    layout->addRow("Attributes (key=value):", m_attributes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::vector<std::string> CNewDataSourceDialog::InstalledDrivers()
{
    std::vector<char> buffer(4096);
    WORD length = 0;
    for (;;)
    {
        if (!SQLGetInstalledDrivers(buffer.data(), static_cast<WORD>(buffer.size()), &length))
            return {};
        // A reply that nearly fills the buffer may have been cut, so it is not taken: at 4096 a
        // length of 4093 passes and 4094 does not.
        if (length + 2u < buffer.size())
            break;
        if (buffer.size() >= 60000)
            break;
        buffer.resize(buffer.size() * 2);
    }
    // A list of texts each ended by a zero, ended by an empty one.
    std::vector<std::string> drivers;
    // For A, zero, BC, zero, zero the walk takes A at 0 and BC at 2, then stops at the zero at 5.
    for (size_t at = 0; at < buffer.size() && buffer[at] != 0;)
    {
        const std::string driver(buffer.data() + at);
        drivers.push_back(driver);
        at += driver.size() + 1;
    }
    return drivers;
}

bool CNewDataSourceDialog::Fail()
{
    DWORD code = 0;
    char message[1025] = {0};
    WORD length = 0;
    const RETCODE r = SQLInstallerError(1, &code, message, sizeof message - 1, &length);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
        message[0] = 0;
    // Room for the longest case: 6 characters of prefix, 11 of number, 2 before the message, 1024
    // of message, a quote and the ending zero make 1045.
    char text[1100];
    std::snprintf(text, sizeof text, "Error=%d \"%s\"", static_cast<int>(code), message);
    m_error = text;
    return false;
}

bool CNewDataSourceDialog::Create()
{
    m_error.clear();
    const std::string driver = m_driver->currentText().trimmed().toStdString();
    const std::string name = m_name->text().trimmed().toStdString();
    bool known = false;
    for (const std::string& installed : InstalledDrivers())
        known = known || installed == driver;
    if (!known)
    {
        // The box is editable, so any text can arrive. The error is posted to the installer's list
        // because Fail reads it from there.
        SQLPostInstallerError(ODBC_ERROR_INVALID_NAME, ("Unknown driver \"" + driver + "\"").c_str());
        return Fail();
    }
    // Has to come first: it writes the section anew with its driver, and the keys below go into
    // that section. A failure further down leaves the earlier writes in place.
    if (!SQLWriteDSNToIni(name.c_str(), driver.c_str()))
        return Fail();
    const std::string description = m_description->text().trimmed().toStdString();
    if (!description.empty() &&
        !SQLWritePrivateProfileString(name.c_str(), "Description", description.c_str(), kUserIni))
        return Fail();
    for (const QString& line : m_attributes->toPlainText().split('\n'))
    {
        const int equal = line.indexOf('=');
        // Drops lines with no sign or nothing before it. The first sign splits, so
        // Database=/tmp/a=b.db keeps a=b.db whole in the value.
        if (equal <= 0)
            continue;
        const std::string key = line.left(equal).trimmed().toStdString();
        const std::string value = line.mid(equal + 1).trimmed().toStdString();
        if (!key.empty() && !SQLWritePrivateProfileString(name.c_str(), key.c_str(), value.c_str(), kUserIni))
            return Fail();
    }
    return true;
}
