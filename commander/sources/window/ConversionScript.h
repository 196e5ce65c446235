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

signals:
    void pauseMode(bool isRunnig);
    void conversionMode();
    void changeConversionIndexes(int sourceIndex, int targetIndex);

public slots:
    void stopConversion();

private slots:
    void showTerminationDialog();
    void hideTerminationDialog();

private:
    QString ensureRunFolder();
    QString prepareFile(const QString& file, const QString& relative, const QString& encoding,
                        QStringList& unreadable);

    PanelManager* m_panelManager;
    QMessageBox m_terminatePrompt;
    QString m_targetDirection;
    QString m_runFolderPath;
    QStringList m_expectedOutputs;
    QStringList m_inputs; // the selected file of each expected output
    QList<QMetaObject::Connection> m_runConnections;
};
