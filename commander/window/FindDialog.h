// The "Find" dialog of find in files: file masks, the folder, one text or several, and the match
// options, kept in the settings between uses (after Cancel too).
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTextEdit;

class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);
    // folder: in, the caller's folder; out, the folder chosen. True when accepted.
    bool execFind(QString& masks, QString& folder, QString& text, int& patternSyntax, bool& matchCase,
                  bool& wholeWords);
    void readSettings(const QString& folder);
    void writeSettings();
    // QRegExp's syntax number of the chosen item.
    int patternSyntax() const;

public slots:
    void changeControl();

private:
    QComboBox* m_findFiles;
    QComboBox* m_searchIn;
    QRadioButton* m_single;
    QComboBox* m_findText;
    QRadioButton* m_multiple;
    QTextEdit* m_texts;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWords;
    QComboBox* m_syntax;
};
