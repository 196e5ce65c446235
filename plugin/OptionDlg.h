// "Option dialog": the perspective's pattern folder template (tab "Patterns") and its source and
// target test folder templates (tab "Tests"), shown and stored as typed; Ok stores them.
#pragma once

#include <QDialog>
#include <QWidget>

class QDialogButtonBox;
class QLineEdit;
class QTabWidget;
class QuickConversionPerspective;

class OptionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit OptionDlg(QuickConversionPerspective* perspective);

    QuickConversionPerspective* perspectiveOf() const { return perspective; }

public slots:
    void saveAndAccept();

private:
    QuickConversionPerspective* perspective;
    QTabWidget* tabWidget;
    QDialogButtonBox* buttonBox;
};

class TestsTab : public QWidget
{
    Q_OBJECT
public:
    explicit TestsTab(OptionDlg* parent);

    QLineEdit* sourceTestDirEdit;
    QLineEdit* targetTestDirEdit;
};

class PatternsTab : public QWidget
{
    Q_OBJECT
public:
    explicit PatternsTab(OptionDlg* parent);

    QLineEdit* patternDirEdit;
};
