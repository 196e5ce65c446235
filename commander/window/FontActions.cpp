// The font size actions.
#include "FontActions.h"

#include "Panel.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

FontActions::FontActions(QObject* parent)
    : QObject(parent), m_increase(new QAction(QIcon(":/images/Increase.png"), tr("Increase font"), this)),
      m_decrease(new QAction(QIcon(":/images/Decrease.png"), tr("Decrease font"), this))
{
    // Both actions stay out of the tool bar until setVisible(true) is called.
    setVisible(false);
}

void FontActions::connectPanels(Panel* left, Panel* right, QToolBar* toolBar)
{
    // Each action is connected to both panels, so one click reaches the left and the right panel
    // alike; neither pointer may be null here.
    for (Panel* panel : {left, right})
    {
        connect(m_increase, &QAction::triggered, panel, &Panel::increaseFont);
        connect(m_decrease, &QAction::triggered, panel, &Panel::decreaseFont);
    }
    toolBar->addAction(m_increase);
    toolBar->addAction(m_decrease);
}

void FontActions::setVisible(bool on)
{
    m_increase->setVisible(on);
    m_decrease->setVisible(on);
}
