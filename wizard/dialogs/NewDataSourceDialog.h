// "New Data Source": a user data source written into the user's odbc.ini (ODBCINI honoured) for
// one of the installed drivers, with a description and key=value attributes.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CNewDataSourceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CNewDataSourceDialog(QWidget* parent = nullptr);

    // The drivers of odbcinst.ini.
    static std::vector<std::string> InstalledDrivers();
    // Writes the data source; false with GetError() formed as Error=<code> "<message>".
    bool Create();
    const std::string& GetError() const { return m_error; }

    QComboBox* m_driver;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QPlainTextEdit* m_attributes;

private:
    bool Fail();
    std::string m_error;
};
