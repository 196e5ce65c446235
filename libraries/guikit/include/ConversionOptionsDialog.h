// One side's conversion options: the side's direction, database product and database API, the last
// two kept as indexes in the program's settings (group settingsGroup + "Source" or "Target").
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QSettings;

class ConversionOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // openSettings gives the program's settings store.
    ConversionOptionsDialog(bool isSource, const QStringList& directionNames,
                            std::function<std::unique_ptr<QSettings>()> openSettings,
                            const QString& settingsGroup);

    void setSide(bool isSource);
    // Runs the dialog at a direction; on OK stores the choices, signals them and answers true.
    bool execForIndex(int index);
    int currentIndex() const;
    void selectedOptions(QString& api, QString& db) const;
    // Shows the stored choices; an index outside a list shows nothing.
    void readSettings();
    void writeSettings();
    // The texts the stored indexes name; "" for the empty entry or an index outside the list.
    QString storedApi() const;
    QString storedDatabase() const;

    QComboBox* comboBoxConversion = nullptr;
    QComboBox* comboBoxDB = nullptr;
    QComboBox* comboBoxApi = nullptr;
    QLabel* labelDirection = nullptr;
    QLabel* labelDB = nullptr;
    QLabel* labelAPI = nullptr;
    QGroupBox* groupBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

signals:
    void ChangeOption(const QString& api, const QString& db);

private:
    void readIndexes(int& apiIndex, int& databaseIndex) const;

    bool m_isSource = true;
    QString m_side;
    QString m_group;
    std::function<std::unique_ptr<QSettings>()> m_openSettings;
};
