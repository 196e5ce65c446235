// The ODBC data source of a run's source database: a user or system DSN the driver manager lists,
// or a file DSN, with user name and password.
#pragma once

#include <QDialog>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

class ConnectionOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    ConnectionOptionsDialog(QWidget* parent, bool userDsnChecked);

    // The user and system DSNs in the driver manager's order.
    static QStringList loadDataSources();
    // The file field with the file choice, else the DSN combo's text.
    QString dataSource() const;
    QString userDsn() const;
    QString dsn() const { return userDsn(); }
    QString fileDsn() const;
    QString userName() const;
    QString password() const;
    bool isUserDsnChecked() const;
    void selectUserDsn(const QString& name);
    void selectDsn(const QString& name) { selectUserDsn(name); }
    void setFileDsn(const QString& text);
    void setUserName(const QString& text);
    void setPassword(const QString& text);
    // A line under the password about how it is kept; none when empty.
    void setPasswordNote(const QString& text);

    // Set by any way of closing other than OK (Escape and the close button too).
    bool cancelled = false;

    QRadioButton* rbSetUserDSN = nullptr;
    QRadioButton* rbSetFileDSN = nullptr;
    QComboBox* cbDSN = nullptr;
    QLineEdit* leFileDSN = nullptr;
    QToolButton* tbOpenFile = nullptr;
    QLineEdit* leUserName = nullptr;
    QLineEdit* lePassword = nullptr;
    QDialogButtonBox* bbMain = nullptr;
    QLabel* lPasswordNote = nullptr;

public slots:
    void getOpenFileDSN();
    void changeWidgetsAccessibility();
    void controlButtonClicked(QAbstractButton* button);

protected:
    void done(int result) override;
};
