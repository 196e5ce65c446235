// The summary page (before the run) and the completion page (after it): a read-only text the sheet
// composes.
#pragma once

#include <QPlainTextEdit>

#include <string>

#include "WzdPage.h"

class QPlainTextEdit;

class CSummaryPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CSummaryPage(const QString& title, QWidget* parent = nullptr);
    // Entered from the page before: composes, formats and saves; back from the migration page: keeps.
    void UpdateCtrlsState() override;
    void EditProjectFile();
    void EditOptionsFile();
    const std::string& Summary() const { return m_summary; }

private:
    std::string m_summary;
    QPlainTextEdit* m_text;
};

class CCompletionPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CCompletionPage(const QString& title, QWidget* parent = nullptr);
    bool IsNextBtnEnable() override { return false; }
    bool IsFinishBtnEnable() override { return true; }
    void UpdateCtrlsState() override;
    const std::string& Summary() const { return m_summary; }

private:
    std::string m_summary;
    QPlainTextEdit* m_text;
};

// A read-only text of "\r\n" lines shown as lines.
void ShowSummaryText(QPlainTextEdit* edit, const std::string& text);
