// The "Make Directory" dialog of F7: one name for a new folder in a panel's folder.
#pragma once

#include <QDialog>

class QLineEdit;

class MakeDirectoryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MakeDirectoryDialog(QWidget* parent = nullptr);
    QString name() const;
    QLineEdit* nameEdit() const { return m_name; }

private:
    QLineEdit* m_name;
};

// Asks for a name and makes that folder inside parentFolder; true when it was made. A name that
// is refused, or a folder that cannot be made, shows "Error creation dir" with the reason.
bool createDirectory(const QString& parentFolder, QWidget* parent = nullptr);
