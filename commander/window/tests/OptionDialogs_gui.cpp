// The window's option dialogs: each side's conversion options, the migration options kept in the
// run options, and the conversion dialog's mask history.
#include "CommanderSettings.h"
#include "CommanderTestHome.h"
#include "Commander.h"
#include "Conversion.h"
#include "ConversionDialog.h"
#include "ConversionOptionsDialog.h"
#include "MainWindow.h"
#include "MainWindowUi.h"
#include "ModalAnswer.h"
#include "MigrationOptionsDialog.h"
#include "PanelManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace
{

class OptionDialogsTest : public CommanderTestHome
{
protected:
    void TearDown() override
    {
        m_window.reset();
        Commander::destroyInstance();
        CommanderTestHome::TearDown();
    }
    void open() { m_window = std::make_unique<MainWindow>(nullptr, qApp, QString()); }
    ConversionOptionsDialog* options(bool isSource) const
    {
        return m_window->panelManager()->optionsDialog(isSource);
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(OptionDialogsTest, EachSideKeepsItsOwnChoiceAndSignalsItOnlyOnOk)
{
    open();
    QSignalSpy source(options(true), &ConversionOptionsDialog::ChangeOption);
    QSignalSpy target(options(false), &ConversionOptionsDialog::ChangeOption);
    EXPECT_EQ("Target Settings", options(false)->windowTitle());
    EXPECT_EQ(0, options(true)->comboBoxDB->currentIndex());

    // First use: the empty items; OK signals two empty texts.
    AnswerNext<ConversionOptionsDialog>([](ConversionOptionsDialog* d)
                                        { d->buttonBox->button(QDialogButtonBox::Ok)->click(); });
    QTest::mouseClick(m_window->ui()->toolButtonOptionLeft, Qt::LeftButton);
    ASSERT_EQ(1, source.count());
    EXPECT_EQ(QVariantList({QString(), QString()}), source.first());

    // The target side: another direction, a database and an API chosen, then OK.
    const int direction = m_window->ui()->targetCombo->currentIndex() == 1 ? 2 : 1;
    AnswerNext<ConversionOptionsDialog>(
        [direction](ConversionOptionsDialog* d)
        {
            EXPECT_EQ("Target Database:", d->labelDB->text());
            d->comboBoxConversion->setCurrentIndex(direction);
            d->comboBoxDB->setCurrentIndex(2);
            d->comboBoxApi->setCurrentIndex(1);
            d->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
    QTest::mouseClick(m_window->ui()->toolButtonOptionRight, Qt::LeftButton);
    EXPECT_EQ(direction, m_window->ui()->targetCombo->currentIndex());
    ASSERT_EQ(1, target.count());
    const QString db = options(false)->comboBoxDB->itemText(2);
    const QString api = options(false)->comboBoxApi->itemText(1);
    EXPECT_EQ(QVariantList({api, db}), target.first());
    EXPECT_EQ(db, Commander::instance()->conversion()->runOption("/TARGET_DB="));

    // Cancel: the choice stays in the widgets, but nothing is stored or signalled.
    AnswerNext<ConversionOptionsDialog>(
        [](ConversionOptionsDialog* d)
        {
            d->comboBoxDB->setCurrentIndex(3);
            d->buttonBox->button(QDialogButtonBox::Cancel)->click();
        });
    QTest::mouseClick(m_window->ui()->toolButtonOptionRight, Qt::LeftButton);
    EXPECT_EQ(1, target.count());
    EXPECT_EQ(3, options(false)->comboBoxDB->currentIndex());

    m_window.reset();
    open();
    EXPECT_EQ(2, options(false)->comboBoxDB->currentIndex());
    EXPECT_EQ(1, options(false)->comboBoxApi->currentIndex());
    EXPECT_EQ(0, options(true)->comboBoxDB->currentIndex());
}

TEST_F(OptionDialogsTest, MigrationOptionsSetTheirKeysDropEmptyOnesAndComeBackAfterARestart)
{
    open();
    m_window->runOptions().insert("/TBLDDL=", "/old/tables.sql");
    m_window->runOptions().insert("/D", "mv_pg");
    AnswerNext<MigrationOptionsDialog>(
        [](MigrationOptionsDialog* d)
        {
            EXPECT_EQ("/old/tables.sql", d->ddlPath());
            d->setProjectPath("/p/project.xml");
            d->setIniPath("/p/my ini.ini");
            d->setDdlPath(QString());
            d->setExtraOptions(" /TRACE ");
            d->okButton()->click();
        });
    for (QAction* action : m_window->ui()->menuOptions->actions())
    {
        if (action->text() == "Migration...")
            action->trigger();
    }
    const RunOptionMap expected{
        {" ", " /TRACE "}, {"/D", "mv_pg"}, {"/INI=", "/p/my ini.ini"}, {"/PRJF=", "/p/project.xml"}};
    EXPECT_EQ(expected, m_window->runOptions());
    m_window.reset();
    {
        auto settings = openCommanderSettings();
        settings->beginGroup("Main Window");
        EXPECT_FALSE(settings->contains("/TBLDDL="));
    }
    open();
    EXPECT_EQ(expected, m_window->runOptions());

    // Rejected: nothing changes.
    AnswerNext<MigrationOptionsDialog>(
        [](MigrationOptionsDialog* d)
        {
            d->setIniPath(QString());
            d->cancelButton()->click();
        });
    for (QAction* action : m_window->ui()->menuOptions->actions())
    {
        if (action->text() == "Migration...")
            action->trigger();
    }
    EXPECT_EQ(expected, m_window->runOptions());
}

TEST_F(OptionDialogsTest, TheMaskHistoryKeepsTenMasksTheLastUsedFirst)
{
    const struct
    {
        QStringList stored;
        QString typed;
        QString history;
    } cases[] = {
        {{"*.*"}, "*.sql", "*.sql;*.*"},
        {{"*.sql", "*.*", "*.pls"}, "*.pls", "*.pls;*.sql;*.*"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "new", "new;1;2;3;4;5;6;7;8;9"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "", ";1;2;3;4;5;6;7;8;9"},
        {{"*.sql"}, "*.SQL", "*.SQL;*.sql"},
    };
    for (const auto& c : cases)
    {
        QComboBox combo;
        combo.setEditable(true);
        ConversionDialog::initCombo(&combo, c.stored);
        combo.setEditText(c.typed);
        EXPECT_EQ(c.history, ConversionDialog::maskHistory(&combo)) << c.typed.toStdString();
    }
}

TEST_F(OptionDialogsTest, TheConversionDialogWritesItsHistoryOnCancelAndHidesTheMaskForFiles)
{
    open();
    Conversion* conversion = Commander::instance()->conversion();
    ConversionDialog dialog(nullptr);
    QString folder = "/out";
    int source = 0;
    int target = 1;
    QString mask; // files only
    QString chosen;
    AnswerNext<ConversionDialog>(
        [&](ConversionDialog* d)
        {
            EXPECT_TRUE(d->nameFiltersCombo()->isHidden());
            EXPECT_TRUE(d->nameFiltersLabel()->isHidden());
            d->targetCombo()->setCurrentIndex(2);
            chosen = d->targetCombo()->currentText();
            EXPECT_EQ(chosen, conversion->runOption("/TARGET="));
            d->outputPathEdit()->setText("/elsewhere");
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
    EXPECT_FALSE(dialog.execConversion(folder, source, target, mask));
    EXPECT_EQ("/elsewhere", folder);
    EXPECT_EQ(2, target);
    EXPECT_EQ("*.*", mask);
    EXPECT_EQ("*.*", openCommanderSettings()->value("Main Window/Conversion/Masks").toString());
}

} // namespace
