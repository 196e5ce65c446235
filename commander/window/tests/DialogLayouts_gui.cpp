// The commander's dialogs as the window opens them, at a desktop's larger font: every label, button
// and box shows its whole text and no dialog is squeezed below what its contents need.
#include "AboutDialog.h"
#include "CommanderTestHome.h"
#include "Commander.h"
#include "ConversionDialog.h"
#include "ConversionOptionsDialog.h"
#include "CopyDialog.h"
#include "FilterDialog.h"
#include "FindDialog.h"
#include "MainWindow.h"
#include "MainWindowUi.h"
#include "MakeDirectoryDialog.h"
#include "MigrationOptionsDialog.h"
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <set>

namespace
{

// Each text widget of the dialog at least as large as its whole text needs, inside the dialog.
void ExpectWholeTexts(QDialog* dialog)
{
    EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width()) << dialog->objectName().toStdString();
    EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height()) << dialog->objectName().toStdString();
    // The search is recursive, so widgets nested in group boxes or inner containers are checked as
    // well as direct children.
    for (QWidget* widget : dialog->findChildren<QWidget*>())
    {
        // Asks whether the widget would show along with the dialog, so deliberately hidden
        // widgets, which may never have been laid out, are not measured.
        if (!widget->isVisibleTo(dialog))
            continue;
        QString text;
        QSize needed = widget->sizeHint();
        // A word-wrapped label matches none of the branches, so its text stays empty and it is
        // skipped below: it can break onto more lines, and its size hint is no fixed width to
        // demand.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->wordWrap())
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
        {
            text = box->title();
            // The title must fit across with 16 pixels to spare, so a title 120 pixels wide needs
            // a box of 136. The zero height leaves the box's height unchecked.
            needed = QSize(box->fontMetrics().horizontalAdvance(text) + 16, 0);
        }
        if (text.trimmed().isEmpty())
            continue;
        const std::string what = dialog->objectName().toStdString() + ": \"" + text.toStdString() + "\"";
        EXPECT_GE(widget->width(), needed.width()) << what;
        EXPECT_GE(widget->height(), needed.height()) << what;
        // The widget's own position is relative to its parent, so it is mapped to dialog
        // coordinates before asking whether the whole rectangle lies inside.
        const QRect inDialog(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(dialog->rect().contains(inDialog)) << what;
    }
}

// Gives each test a shown main window under an enlarged application font, and puts the font back
// afterwards.
class DialogLayoutsTest : public CommanderTestHome
{
protected:
    void SetUp() override
    {
        CommanderTestHome::SetUp();
        m_font = QApplication::font();
        // A desktop font larger than the forms were drawn for.
        QFont large = m_font;
        large.setPointSize(13);
        // Set before the window is built, so that the window and the dialogs opened later are laid
        // out with the larger font.
        QApplication::setFont(large);
        m_window = std::make_unique<MainWindow>(nullptr, qApp, QString());
        m_window->resize(900, 600);
        m_window->show();
        // A failure here skips the test body, but TearDown still runs and restores the font.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the Commander instance still exists.
        m_window.reset();
        Commander::destroyInstance();
        QApplication::setFont(m_font);
        CommanderTestHome::TearDown();
    }

    // Checks the next modal dialog once shown and closes it; open shows it.
    template <typename T> void check(const std::function<void()>& open)
    {
        bool seen = false;
        // The answer has to be registered before open runs, because a modal dialog holds up open
        // until it is closed.
        AnswerNext<T>(
            [&seen](T* dialog)
            {
                seen = true;
                ExpectWholeTexts(dialog);
                dialog->reject();
            });
        open();
        // Without this, an action that opens no dialog would pass with nothing checked.
        EXPECT_TRUE(seen);
    }

    QFont m_font;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(DialogLayoutsTest, TheWindowsDialogsShowTheirWholeTexts)
{
    Ui::MainWindow* ui = m_window->ui();
    {
        SCOPED_TRACE("filter");
        check<FilterDialog>([&] { ui->setFilterAction->trigger(); });
    }
    {
        SCOPED_TRACE("source options");
        check<ConversionOptionsDialog>([&] { QTest::mouseClick(ui->toolButtonOptionLeft, Qt::LeftButton); });
    }
    {
        SCOPED_TRACE("target options");
        check<ConversionOptionsDialog>([&] { QTest::mouseClick(ui->toolButtonOptionRight, Qt::LeftButton); });
    }
    {
        SCOPED_TRACE("about");
        check<EdyukAboutDialog>([&] { ui->aboutAction->trigger(); });
    }
    {
        SCOPED_TRACE("make directory");
        check<MakeDirectoryDialog>([&] { QTest::mouseClick(ui->makeDirButton, Qt::LeftButton); });
    }
    {
        SCOPED_TRACE("find");
        check<FindDialog>(
            [&]
            {
                QString masks, folder = makeFolder("find"), text;
                int syntax = 0;
                bool matchCase = false, wholeWords = false;
                // The temporary dialog lives until the end of the full expression, so it outlasts
                // the modal call.
                FindDialog(nullptr).execFind(masks, folder, text, syntax, matchCase, wholeWords);
            });
    }
    {
        SCOPED_TRACE("copy");
        check<CopyDialog>([&] { CopyDialog(nullptr).execCopy(makeFolder("copy")); });
    }
    {
        // Its four fields line up in one column beside their labels.
        SCOPED_TRACE("migration options");
        // Equal x positions collapse into one entry: fields at 110, 110, 110 and 118 would leave
        // two, and the check for exactly one would fail.
        std::set<int> lefts;
        AnswerNext<MigrationOptionsDialog>(
            [&lefts](MigrationOptionsDialog* dialog)
            {
                ExpectWholeTexts(dialog);
                for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
                    lefts.insert(field->x());
                dialog->reject();
            });
        // The action is found by its menu text. If none matches, no dialog opens, the set stays
        // empty and the size check below fails, which does the work of the seen flag in check.
        for (QAction* action : ui->menuOptions->actions())
            if (action->text() == "Migration...")
                action->trigger();
        EXPECT_EQ(lefts.size(), 1u);
    }
    {
        SCOPED_TRACE("conversion");
        check<ConversionDialog>(
            [&]
            {
                // The call takes named variables rather than literals, and they stay alive in this
                // lambda until the dialog has closed.
                QString folder = makeFolder("out");
                QString mask = "*.*";
                int source = 0;
                int target = 1;
                ConversionDialog(nullptr).execConversion(folder, source, target, mask);
            });
    }
}

} // namespace
