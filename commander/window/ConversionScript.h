// Converting the left panel's selection: asks the conversion dialog, re-encodes inputs into a run
// folder inside the right panel's folder, starts the conversion command, re-encodes its results
// afterwards and removes the run folder; offers to kill a run that ignores a stop request.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>

class PanelManager;

class ConversionScript : public QObject
{
    Q_OBJECT
public:
    ConversionScript(PanelManager* panelManager, QObject* parent);
    ~ConversionScript() override;

    void setTargetDirection(const QString& name) { m_targetDirection = name; }
    // Pauses or resumes a going run, else asks the conversion dialog and starts one.
    void convertSelected(int sourceIndex, int targetIndex, const QString& options);
    // After a run: the results into the target encoding, then the run folder gone.
    void reencodeResults();
    void removeRunFolder();

    QString runFolderPath() const { return m_runFolderPath; }
    QStringList expectedOutputs() const { return m_expectedOutputs; }
    // The selected file the program names a script by (its result's or its own file name); empty
    // when none of the last run matches.
    QString inputPath(const QString& scriptName) const;
    QMessageBox* terminatePrompt() { return &m_terminatePrompt; }
    // True while the files of a run are listed, probed and copied (the window answers meanwhile).
    bool isPreparing() const { return m_preparing; }

signals:
    void pauseMode(bool isRunnig);
    void conversionMode();
    void changeConversionIndexes(int sourceIndex, int targetIndex);
    void preparing(bool busy);

public slots:
    void stopConversion();

private slots:
    void showTerminationDialog();
    void hideTerminationDialog();

private:
    struct PreparedFiles
    {
        QStringList originals; // the selected files that go into the run
        QStringList prepared;  // what the run reads for each: the file or its copy
        QStringList expected;  // where its result is expected
        QStringList notes;     // files left out, and why
    };

    QString ensureRunFolder();
    // Runs on a worker thread: touches no widget and no member but the run folder's path.
    PreparedFiles prepareSelection(const QStringList& selected, const QStringList& masks,
                                   const QString& encoding, const QString& outputFolder) const;
    QString prepareFile(const QString& file, const QString& relative, const QString& encoding,
                        QStringList& notes) const;
    // False when results would replace their sources and the user keeps them from it; on Yes the
    // results go into a new folder below the output folder.
    bool keepSources(PreparedFiles& files, QString& outputFolder);

    PanelManager* m_panelManager;
    QMessageBox m_terminatePrompt;
    QString m_targetDirection;
    QString m_runFolderPath;
    QStringList m_expectedOutputs;
    QStringList m_inputs; // the selected file of each expected output
    QList<QMetaObject::Connection> m_runConnections;
    bool m_preparing = false;
};
