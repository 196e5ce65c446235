// One side's conversion options: the side's direction, database product and database API, the
// two choices kept in the settings per side.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QSettings;

class ConversionOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // openSettings gives the program's settings store.
    ConversionOptionsDialog(bool isSource, const QStringList& directionNames,
                            std::function<std::unique_ptr<QSettings>()> openSettings);

    void setSide(bool isSource);
    // Runs the dialog at a direction; on OK stores the choices, signals them and answers true.
    bool execForIndex(int index);
    int currentIndex() const;
    void selectedOptions(QString& api, QString& db) const;
    void readSettings();
    void writeSettings();

    QComboBox* comboBoxConversion = nullptr;
    QComboBox* comboBoxDB = nullptr;
    QComboBox* comboBoxApi = nullptr;
    QLabel* labelDirection = nullptr;
    QLabel* labelDB = nullptr;
    QLabel* labelAPI = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

signals:
    void ChangeOption(const QString& api, const QString& db);

private:
    bool m_isSource = true;
    QString m_side;
    std::function<std::unique_ptr<QSettings>()> m_openSettings;
};
