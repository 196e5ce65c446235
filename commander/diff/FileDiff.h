// The side-by-side comparison of the files selected in the two panels: both open in their viewers,
// every differing line is marked, and a tool bar steps through the differences, shows only them or
// closes the comparison.
#pragma once

#include "ComparedPanel.h"
#include "FileComparator.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <memory>

class QAction;
class QMainWindow;

class FileDiff : public QObject
{
    Q_OBJECT
public:
    using Part = FileComparator::Part;

    FileDiff();
    ~FileDiff() override;

    // Keeps the window's compare action and the panels, makes the tool bar (hidden) and its actions.
    void setupActions(QAction* compare, QMainWindow* window, ComparedPanel* left, ComparedPanel* right);

    void showPanelDiff(ComparedPanel* panel, Part part);
    void nextPanelDiff(ComparedPanel* panel, Part part, int& index);

    QToolBar* toolBar() const { return diffToolBar; }
    QAction* nextDiffAction() const { return nextAction; }
    QAction* prevDiffAction() const { return prevAction; }
    QAction* diffOnly() const { return diffOnlyAction; }
    QAction* closeDiffAction() const { return closeAction; }
    const FileComparator* currentComparator() const { return comparator.get(); }
    int leftPosition() const { return leftIndex; }
    int rightPosition() const { return rightIndex; }

public slots:
    void showDiffFiles();
    // Closes both viewers; false, the comparison open, when one of them stays.
    bool close();
    void showNextDiff();
    void showPrevDiff();
    void showDiffOnly();

private:
    void step(int by);
    void updateSteps();
    bool panelsSet() const;

    QMainWindow* mainWindow = nullptr;
    QPointer<QToolBar> diffToolBar; // the window's child
    QPointer<QAction> compareAction;
    QAction* nextAction = nullptr;
    QAction* prevAction = nullptr;
    QAction* closeAction = nullptr;
    QAction* diffOnlyAction = nullptr;
    ComparedPanel* leftPanel = nullptr;
    ComparedPanel* rightPanel = nullptr;
    QPointer<QObject> leftObject;
    QPointer<QObject> rightObject;
    QString leftSavedText;
    QString rightSavedText;
    std::unique_ptr<FileComparator> comparator;
    int leftIndex = -1;
    int rightIndex = -1;
};
