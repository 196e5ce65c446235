// The last question before a conversion: the directions, the folder the results go to and, when
// folders are selected, the file mask, whose history of ten entries the settings keep.
#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class ConversionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConversionDialog(QWidget* parent);

    // Shows the dialog (an empty mask hides the mask row); every value is handed back, also on
    // Cancel. True when accepted.
    bool execConversion(QString& outputFolder, int& sourceIndex, int& targetIndex, QString& mask);
    void readMasks();
    void writeMasks();
    static void initCombo(QComboBox* combo, const QStringList& texts);
    static QString maskHistory(QComboBox* combo);

    QComboBox* sourceCombo() const { return m_sourceCombo; }
    QComboBox* targetCombo() const { return m_targetCombo; }
    QLineEdit* outputPathEdit() const { return m_outputPathEdit; }
    QComboBox* nameFiltersCombo() const { return m_nameFiltersCombo; }
    QLabel* nameFiltersLabel() const { return m_nameFiltersLabel; }

private:
    QComboBox* m_sourceCombo;
    QComboBox* m_targetCombo;
    QLineEdit* m_outputPathEdit;
    QLabel* m_nameFiltersLabel;
    QComboBox* m_nameFiltersCombo;
    QDialogButtonBox* m_buttonBox;
};
