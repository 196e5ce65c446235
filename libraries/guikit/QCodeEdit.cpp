// A code editor and its panels.
#include "QCodeEdit.h"

#include "QEditor.h"
#include "QEditorPanels.h"

#include <QAction>
#include <QVBoxLayout>

QCodeEdit::QCodeEdit(QWidget* parent) : edit(new QEditor(parent)) {}

QCodeEdit::~QCodeEdit()
{
    delete edit.data();
}

// A null result is no sign of failure: without withAction the panel is added and attached all the
// same.
QAction* QCodeEdit::addPanel(QPanel* panel, int position, bool withAction)
{
    if (!panel || !edit)
        return nullptr;
    added.append(panel);
    if (panel->isStrip() || position == South || position == North)
    {
        panel->setParent(edit);
        // A panel that was never shown or hidden explicitly counts as shown, although a new widget
        // reports itself hidden. One that called hide() itself, such as the search bar in its
        // constructor, stays hidden.
        const bool shown = !panel->isHidden() || !panel->testAttribute(Qt::WA_WState_ExplicitShowHide);
        edit->bottomArea()->addWidget(panel);
        panel->setVisible(shown);
    }
    else
    {
        panel->setParent(edit);
        panel->hide(); // a margin panel draws through the editor
        panel->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
    panel->attach(edit);
    edit->layoutBottomArea();
    if (!withAction)
        return nullptr;
    auto* toggle = new QAction(panel->metaObject()->className(), panel);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    // Connected after setChecked(true), so the initial check does not call setShown().
    connect(toggle, &QAction::toggled, panel,
            [this, panel](bool on)
            {
                panel->setShown(on);
                if (edit)
                    edit->layoutBottomArea();
            });
    return toggle;
}

QList<QPanel*> QCodeEdit::panels() const
{
    QList<QPanel*> list;
    // Panels destroyed since they were added have become null pointers and are left out.
    for (const QPointer<QPanel>& p : added)
        if (p)
            list.append(p.data());
    return list;
}
