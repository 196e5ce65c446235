// The tool bar's "Increase font" and "Decrease font": the open editors of both panels grow or
// shrink; shown only while a file is viewed or edited.
#pragma once

#include <QObject>

class Panel;
class QAction;
class QToolBar;

class FontActions : public QObject
{
    Q_OBJECT
public:
    explicit FontActions(QObject* parent = nullptr);
    void connectPanels(Panel* left, Panel* right, QToolBar* toolBar);
    void setVisible(bool on);
    QAction* increaseAction() const { return m_increase; }
    QAction* decreaseAction() const { return m_decrease; }

private:
    QAction* m_increase;
    QAction* m_decrease;
};
