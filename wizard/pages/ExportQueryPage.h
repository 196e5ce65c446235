// The "Query" tab of the export objects page: the SQL query whose result is exported, as text or
// as a file that holds it, and whether table constraints are exported for queries (508-511).
#pragma once

#include "TabCtrlEx.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CExportQueryPage : public CWzdPanel
{
    Q_OBJECT

public:
    explicit CExportQueryPage(QWidget* parent = nullptr);

    void UpdateData(bool save) override { DoDataExchange(save); }
    void DoDataExchange(bool save);
    void OnBrowseQueryFile();
    // Opens the file dialog (replaced by the tests); empty when cancelled.
    std::function<QString(const QString& current)> ChooseFile;

private:
    void Changed();

    QRadioButton* m_fromText;
    QRadioButton* m_fromFile;
    QPlainTextEdit* m_text;
    QLineEdit* m_file;
    QCheckBox* m_constraints;
    bool m_loading = false;
};
