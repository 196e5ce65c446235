// The "Copy" confirmation of F6: shows where the selection goes.
#pragma once

#include <QDialog>

class QLineEdit;

class CopyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CopyDialog(QWidget* parent = nullptr);
    // Shows destination and runs the dialog; true when it was accepted.
    bool execCopy(const QString& destination);
    QLineEdit* outputPathEdit() const { return m_outputPath; }

private:
    QLineEdit* m_outputPath;
};
