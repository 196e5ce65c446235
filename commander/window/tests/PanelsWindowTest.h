// The main window shown and made active for tests of its two panels, with helpers to select rows,
// run shell lines and answer the next modal dialog.
#pragma once

#include "CommanderTestHome.h"
#include "FileSystemView.h"
#include "MainWindow.h"
#include "Panel.h"
#include "PanelManager.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class PanelsTest : public CommanderTestHome
{
protected:
    void SetUp() override
    {
        CommanderTestHome::SetUp();
        m_window = std::make_unique<MainWindow>(nullptr, qApp, QString());
        m_window->setWindowState(Qt::WindowNoState);
        m_window->resize(900, 600);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // No window manager runs under Xvfb: the window is made the active one by hand.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override
    {
        m_window.reset();
        CommanderTestHome::TearDown();
    }
    Panel* left() const { return m_window->panelManager()->left(); }
    Panel* right() const { return m_window->panelManager()->right(); }
    static TreeWidget* tree(Panel* panel) { return panel->view()->tree(); }
    static QTreeWidgetItem* row(Panel* panel, const QString& name)
    {
        const auto found = tree(panel)->findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    static void select(Panel* panel, const QString& name)
    {
        QTreeWidgetItem* item = row(panel, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        tree(panel)->clearSelection();
        tree(panel)->setCurrentItem(item);
        item->setSelected(true);
    }
    static void sh(const QString& script)
    {
        ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", script}), 0) << script.toStdString();
    }

    // Calls answer with the next modal dialog once one is shown (the caller then opens it); deleting
    // the timer given back cancels the wait.
    static QPointer<QTimer> answerNextModal(std::function<void(QWidget*)> answer)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout,
                         [timer, answer]
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (modal == nullptr)
                                 return;
                             timer->stop();
                             timer->deleteLater();
                             answer(modal);
                         });
        timer->start(20);
        return timer;
    }

    std::unique_ptr<MainWindow> m_window;
};
