// The comparison of a document's two editors: "Show diff" marks the lines outside their common part,
// "Next diff" and "Prev diff" step both cursors through them, "Show only Diff" shows only those lines.
#pragma once

#include "FileComparator.h"
#include "QCodeEdit.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QEditor;

namespace mvhost
{
class qmdiActionGroup;
}

class FileDiff : public QObject
{
    Q_OBJECT
public:
    using Part = FileComparator::Part;

    FileDiff();
    ~FileDiff() override;

    // Keeps the group and both editors, makes the four actions and adds them to the group.
    void Init(mvhost::qmdiActionGroup* group, QCodeEdit* left, QCodeEdit* right);

    void NextDiffInPanel(QCodeEdit* edit, Part part, int& position);
    void ShowPanelDiff(QCodeEdit* edit, Part part);
    static void AddEditorLines(FileComparator* comparator, QEditor* editor, Part part);
    void ShowOnlyDiffInPanel(QCodeEdit* edit, QString& saved);

    QAction* showDiff() const { return showDiffAction; }
    QAction* showOnlyDiff() const { return showOnlyDiffAction; }
    QAction* next() const { return nextAction; }
    QAction* prev() const { return prevAction; }
    int leftPosition() const { return leftPos; }
    int rightPosition() const { return rightPos; }
    const FileComparator* currentComparator() const { return comparator.get(); }

public slots:
    void ShowDifferenFiles();
    void NextDiff();
    void PrevDiff();
    void ResetDiff();
    void ShowOnlyDiff();

private:
    Part sideOf(const QCodeEdit* edit) const;

    QPointer<QCodeEdit> leftEdit;
    QPointer<QCodeEdit> rightEdit;
    mvhost::qmdiActionGroup* actionGroup = nullptr;
    QAction* nextAction = nullptr;
    QAction* prevAction = nullptr;
    QAction* showDiffAction = nullptr;
    QAction* showOnlyDiffAction = nullptr;
    std::unique_ptr<FileComparator> comparator;
    int leftPos = -1;
    int rightPos = -1;
    QString leftFullText;
    QString rightFullText;
};
