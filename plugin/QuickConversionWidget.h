// The document window of the Quick Conversion perspective: the source editor and the read-only target
// editor in a splitter, their comparison, the layout and font actions, the "Search Results" list of
// the source editor's search, and the runner of the migration program for this document.
#pragma once

#include "FileDiff.h"
#include "QEditorInputBinding.h"
#include "qmdiClient.h"

#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>

#include <memory>

class MigravaCli;
class QAction;
class QDocumentSearch;
class QHBoxLayout;
class QKeyEvent;
class QSplitter;
class QuickConversionPerspective;
class QuickConversionWidgetPrivate;

// Ctrl+S in either editor asks the document to save; the key goes on to the editor.
class Input : public QObject, public QEditorInputBindingInterface
{
    Q_OBJECT
public:
    QString id() const override;
    QString name() const override;
    bool isExclusive() const override { return true; }
    bool keyPressEvent(QKeyEvent* event, QEditor* editor) override;

signals:
    void SaveText();
};

class QuickConversionWidget : public mvhost::qmdiWidget
{
    Q_OBJECT
public:
    QuickConversionWidget(const QString& sourceFile, const QString& sourceEncoding,
                          const QString& targetEncoding, const QString& targetFile,
                          QuickConversionPerspective* perspective);
    ~QuickConversionWidget() override;

    MigravaCli& cli();
    QString sourceEncoding() const { return sourceEncodingName; }
    void setSourceEncoding(const QString& name);
    void setTargetEncoding(const QString& name);
    bool isSourceModified() const;
    void revertSource();
    // Renames the source document, keeping its text.
    void changeSourceFile(const QString& newName);
    // The target file the document was paired with; empty when none.
    QString targetFilePath() const { return targetFile; }
    // The real source file, also while an encoded copy stands in for it.
    QString sourceFileName() const;
    // The run's own folder (0700) in the Target folder, made on first use; empty when it cannot be made.
    QString temporaryFolder();
    // Before a run: a source whose encoding differs from the chosen one runs as an encoded copy.
    void prepareEncodedSource();
    // Moves the source editor to a 1-based line.
    void goToSourceLine(const QString& line);
    // The file the last run wrote; empty when none.
    QString findConvertedFile() const;

    bool save() override;
    void createNewPattern() override;
    void openOptions() override;

public slots:
    void conversionStarted();
    void conversionFinished();
    void runFinished(int exitCode, QProcess::ExitStatus status);
    void activeWidgetChanged(QWidget* widget);
    void setConversion(const QPair<QString, QString>& conversion);
    void saveSlot();
    void checkSelectionSlot();
    void layoutChanged(QAction* action = nullptr);
    void search(QDocumentSearch* search);
    void synchronizePanels(bool checked);
    void setContentModified(bool on) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Ctrl+R and Ctrl+T in either editor reach the widget before the editor binds them to its own
    // commands (Ctrl+T swaps lines there).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ctrl+R: the new-pattern dialog; Ctrl+T: the option dialog. True when the key was one of them.
    bool runKeyCommand(const QKeyEvent* event);
    void createViewActions();
    void pairTargetFile(const QString& target);
    QString convertedBaseName() const;
    QString findConvertedFileByExtension() const;
    QString findConvertedFileInPkgInfo() const;
    // A converted file of this run: written since it started.
    QString fromThisRun(const QString& path) const;
    void removeConversionCopies();

    FileDiff fileDiff;
    QHBoxLayout* horizontalLayout;
    QSplitter* hbox;
    std::unique_ptr<QuickConversionWidgetPrivate> d;
    QuickConversionPerspective* perspective;
    QAction* increaseFontAction = nullptr;
    QAction* decreaseFontAction = nullptr;
    QAction* syncAction = nullptr;
    int scrollPosition = 0;
    QString targetFile;
    bool targetLoaded = false;
    bool selectionConverted = false;
    QString sourceEncodingName;
    QString targetEncodingName;
    QString realSourceFile;
    QString tempFolder;
    bool usingEncodedCopy = false;
    qint64 runStartedAt = 0;
};
