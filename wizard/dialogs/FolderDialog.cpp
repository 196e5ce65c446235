// The folder chooser: folders of the file system only.
#include "FolderDialog.h"

#include <QFileDialog>

bool CFolderDialog::BrowseForFolder(QString& folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        m_parent, m_title, folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}
