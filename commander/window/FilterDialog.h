// "Set Filter": the file types both panels list, with a history of earlier filters.
#pragma once

#include <QDialog>

class QComboBox;

class FilterDialog : public QDialog
{
    Q_OBJECT
public:
    FilterDialog();
    // Runs the dialog; filter gets the typed text and the history is stored, after Cancel too.
    // True when the dialog was accepted.
    bool execFilter(QString& filter);
    QComboBox* filterCombo() const { return m_filter; }

private:
    void readSettings();
    void writeSettings();

    QComboBox* m_filter;
};
