// The options of one side of a conversion: its direction, database and database API, the last two
// kept as indexes in the plug-in's settings ("ConversionOptionDialog" + "Source" or "Target").
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace Ui
{

class ConversionOptionsDialog
{
public:
    QDialogButtonBox* buttonBox;
    QWidget* horizontalLayoutWidget_3;
    QHBoxLayout* horizontalLayout_3;
    QLabel* labelDirection;
    QComboBox* comboBoxConversion;
    QGroupBox* groupBox;
    QWidget* horizontalLayoutWidget;
    QHBoxLayout* horizontalLayout;
    QLabel* labelDB;
    QComboBox* comboBoxDB;
    QWidget* horizontalLayoutWidget_2;
    QHBoxLayout* horizontalLayout_2;
    QLabel* labelAPI;
    QComboBox* comboBoxApi;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

class ConversionOptionsDialog : public QDialog, private Ui::ConversionOptionsDialog
{
    Q_OBJECT
public:
    ConversionOptionsDialog(bool isSource, const QStringList& directions);
    ~ConversionOptionsDialog() override;

    int currentIndex() const;
    // Runs the dialog on a direction; true when confirmed, which stores the database and API indexes.
    bool execForIndex(int directionIndex);
    void saveIndexes(int apiIndex, int databaseIndex);
    // The texts the stored indexes name; "" for -1 or an index outside the list.
    QString storedApi() const;
    QString storedDatabase() const;

signals:
    void ChangeOption(const QString& editApi, const QString& textDB);

private:
    void readIndexes(int& apiIndex, int& databaseIndex) const;
    void fillLists(const QStringList& directions);
    void setSide(bool source);
    // Gives the three captions one width that holds the longest of them.
    void fitLabels();

    bool isSource = true;
    QString sideName;
};
