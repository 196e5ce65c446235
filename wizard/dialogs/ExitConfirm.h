// The two question dialogs: the exit confirmation and the data-migration question.
#pragma once

#include <QDialog>

class QCheckBox;

enum WzdDialogResult : int
{
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// "Do you want to save and reload options next time you run the Wizard?" (dialog 1411).
class CExitConfirm : public QDialog
{
    Q_OBJECT

public:
    explicit CExitConfirm(QWidget* parent = nullptr);
    // Check box 1452, read only by Yes.
    int m_saveToAnotherLocation = 0;

private:
    QCheckBox* m_check;
};

// "Would you like to migrate data?" (dialog 132).
class CExportDataDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CExportDataDialog(QWidget* parent = nullptr);
    // Check box 1653 "Don't show it again", read by Yes and No.
    int m_dontShowAgain = 0;

private:
    QCheckBox* m_check;
};
