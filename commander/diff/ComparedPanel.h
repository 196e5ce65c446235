// What the difference view needs of a panel: its selection, its viewer and the viewer's lines.
#pragma once

#include "FileComparator.h"

#include <QString>
#include <QStringList>

class QObject;

class ComparedPanel
{
public:
    virtual ~ComparedPanel() = default;
    // The selected files, folder masks off.
    virtual QStringList selectedPaths() = 0;
    // Opens the selected file read-only in the panel's viewer.
    virtual void viewSelectedFile() = 0;
    // Feeds every viewer line with its number from 0.
    virtual void addLinesToComparator(FileComparator* comparator, FileComparator::Part part) = 0;
    virtual int editorLineCount() = 0;
    virtual QString editorLine(int line) = 0;
    virtual QString editorText() = 0;
    virtual void setEditorText(const QString& text) = 0;
    // Marks a line; many stay marked.
    virtual void selectLine(int line) = 0;
    // Cursor to the start of a line.
    virtual void gotoLine(int line) = 0;
    // Closes the viewer; false when the user keeps it open.
    virtual bool closeEdit() = 0;
    // The object that emits closeEditSignal() when the viewer closes.
    virtual QObject* panelObject() = 0;
};
