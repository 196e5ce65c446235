// The folder chooser behind the wizard's browse buttons.
#pragma once

#include <QString>

class QWidget;

class CFolderDialog
{
public:
    CFolderDialog(const QString& title, QWidget* parent) : m_title(title), m_parent(parent) {}
    // Starts at folder; true with the chosen folder in it, false (folder unchanged) on cancel.
    bool BrowseForFolder(QString& folder);

private:
    QString m_title;
    QWidget* m_parent;
};
