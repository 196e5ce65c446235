// The paths of a run's project file, INI file and tables DDL file, and its additional options.
#pragma once

#include <QDialog>

// Gathers three paths and an options text in four line edits, with an OK and a Cancel button
// beside them. The QString getters return copies, while the widget accessors hand out the dialog's
// own pointers, so a caller can change or connect the fields directly. Ownership stays with the
// dialog.
class QLineEdit;
class QPushButton;

class MigrationOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MigrationOptionsDialog(QWidget* parent);

    QString projectPath() const;
    QString iniPath() const;
    QString ddlPath() const;
    QString extraOptions() const;

    QLineEdit* projectEdit() const { return m_projectEdit; }
    QLineEdit* iniEdit() const { return m_iniEdit; }
    QLineEdit* ddlEdit() const { return m_ddlEdit; }
    QLineEdit* extraEdit() const { return m_extraEdit; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void setExistingProjectFile();
    void setExistingIniFile();
    void setExistingDdlFile();
    void setProjectPath(const QString& text);
    void setIniPath(const QString& text);
    void setDdlPath(const QString& text);
    void setExtraOptions(const QString& text);

private:
    // Takes the field and the filter as parameters, so one routine can serve several path edits.
    void browse(QLineEdit* edit, const QString& filter);

    QLineEdit* m_projectEdit;
    QLineEdit* m_iniEdit;
    QLineEdit* m_ddlEdit;
    QLineEdit* m_extraEdit;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
