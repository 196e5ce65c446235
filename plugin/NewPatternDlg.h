// "Create new pattern": a pattern name and namespace, a source and target language, and the pattern,
// source test and target test paths made from the perspective's folder templates. Ok creates the source
// test file, hands the target test path to the next document and opens the source test file.
#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QuickConversionPerspective;

class NewPatternDlg : public QDialog
{
    Q_OBJECT
public:
    NewPatternDlg(const QString& sourceLanguage, const QString& targetLanguage,
                  QuickConversionPerspective* perspective);

public slots:
    void setExistingPatternDirectory();
    void setExistingSourceDirectory();
    void setExistingTargetDirectory();
    void comboLangChanged(const QString& language);
    void changeNamespace(const QString& newNamespace);
    void changePatternName(const QString& newName);
    void loadDefaultPaths();
    void okPressed();

private:
    QString expandPathTemplate(QString pathTemplate) const;
    // The pattern, source test and target test file names ("/" name "." extension).
    QStringList patternFileNames();
    void loadExtensionMap();
    QString replaceLanguageFolder(const QString& path, const QComboBox* combo) const;
    // True when a folder was chosen.
    bool browseFolder(QLabel* label);
    void browseFor(QLabel* label, int tail);
    // Widens the path labels to their paths.
    void fitPaths();
    bool createSourceTestFile() const;
    // Ok follows the name; a name or namespace that is no single path component keeps it off.
    void updateOk();

    QuickConversionPerspective* perspective;
    bool pathsBrowsed = false;
    // Namespace edits move the paths until a folder button is used, and again after Default Paths.
    bool namespaceTracked = true;
    QString previousName;
    QMap<QString, QString> extensions;
    QLineEdit* nameEdit;
    QLineEdit* namespaceEdit;
    QComboBox* sourceCombo;
    QComboBox* targetCombo;
    QLabel* patternPathLabel;
    QLabel* sourceTestPathLabel;
    QLabel* targetTestPathLabel;
    QPushButton* patternDirButton;
    QPushButton* sourceDirButton;
    QPushButton* targetDirButton;
    QPushButton* defaultPathsButton;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

// The text before the last "/"; empty when there is none.
QString stripFileName(const QString& path);
