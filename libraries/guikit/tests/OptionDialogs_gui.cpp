// The connection, encoding and migration options dialogs: the driver manager's DSNs, the enabling
// rule, what counts as cancelled, the codec names offered, and the browsed files.
#include "ConnectionOptionsDialog.h"
#include "EncodingOptionsDialog.h"
#include "MigrationOptionsDialog.h"
#include "WindowRunHelpers.h"

#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Returns the item texts in list order, so comparing them checks the order as well.
QStringList Items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The driver manager reads its DSNs from files of the test's own while it lives.
class OdbcIniFiles
{
public:
    // Create it before any dialog or child process that should see these DSNs, and keep it alive
    // while they run: the variables apply to the whole test process and are inherited by its
    // children. The old values are read before they are replaced. A failed ASSERT in write()
    // leaves only write(), so the constructor carries on.
    explicit OdbcIniFiles(const QByteArray& userIni)
    {
        write(m_folder.path() + "/odbc.ini", "[mv_system]\nDriver=SQLite3\nDatabase=/tmp/none.db\n");
        write(m_folder.path() + "/odbcinst.ini", "[SQLite3]\nDriver=libsqlite3odbc.so\n");
        write(m_folder.path() + "/user.ini", userIni);
        m_oldIni = qgetenv("ODBCINI");
        m_oldSysIni = qgetenv("ODBCSYSINI");
        qputenv("ODBCINI", (m_folder.path() + "/user.ini").toLocal8Bit());
        qputenv("ODBCSYSINI", m_folder.path().toLocal8Bit());
    }
    ~OdbcIniFiles()
    {
        // The destructor body runs before the members are destroyed, so the variables stop
        // pointing into the folder before it is removed.
        restore("ODBCINI", m_oldIni);
        restore("ODBCSYSINI", m_oldSysIni);
    }

private:
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static void restore(const char* name, const QByteArray& value)
    {
        // A null value means the variable was not set, so it is removed again and not left behind
        // as an empty one.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir m_folder;
    QByteArray m_oldIni;
    QByteArray m_oldSysIni;
};

TEST(ConnectionOptionsDialog, ListsTheDriverManagersDsnsWholeAndSelectsOnlyAnExactName)
{
    // Far longer than usual names, so that a name cut short on its way to the list shows up.
    const QString longName = QString(300, 'n');
    const OdbcIniFiles files("[mv_pg]\nDriver=PostgreSQL Unicode\n\n[mv_mysql]\nDriver=MariaDB\n\n"
                             "[mv_sqlite]\nDriver=SQLite3\n\n[" +
                             longName.toUtf8() + "]\nDriver=SQLite3\n");
    QProcess odbcinst;
    // The odbcinst tool's own listing is the reference, which spares the test from assuming names
    // or order. It reads the files above through the inherited environment.
    odbcinst.start("odbcinst", {"-q", "-s"});
    ASSERT_TRUE(odbcinst.waitForFinished(10000));
    QStringList listed;
    // Each line is a name in brackets: "[mv_pg]" has 7 characters, and mid(1, 5) leaves "mv_pg".
    for (const QString& line :
         QString::fromUtf8(odbcinst.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        listed << line.mid(1, line.size() - 2);
    // Makes sure the reference itself has the long name whole; otherwise the comparison below
    // would prove little.
    ASSERT_TRUE(listed.contains(longName)) << odbcinst.readAllStandardError().constData();

    ConnectionOptionsDialog dialog(nullptr, true);
    // The list starts with an empty item, which stands for no DSN chosen.
    EXPECT_EQ(QStringList{QString()} + listed, Items(dialog.cbDSN));
    dialog.selectUserDsn("mv_mysql");
    EXPECT_EQ("mv_mysql", dialog.dataSource());
    // Differs from a listed name only in case, so the earlier selection has to stay.
    dialog.selectUserDsn("MV_PG");
    EXPECT_EQ("mv_mysql", dialog.userDsn());

    // A remembered DSN the driver manager no longer lists leaves the empty item.
    ConnectionOptionsDialog fresh(nullptr, true);
    fresh.selectUserDsn("gone");
    EXPECT_EQ(QString(), fresh.dataSource());
}

TEST(ConnectionOptionsDialog, TheRadioButtonsDecideWhatIsEnabledAndWhichSourceCounts)
{
    const OdbcIniFiles files("[mv_pg]\nDriver=PostgreSQL Unicode\n");
    // With false the dialog opens on the file DSN, as the enabled fields show.
    ConnectionOptionsDialog dialog(nullptr, false);
    EXPECT_FALSE(dialog.cbDSN->isEnabled());
    EXPECT_TRUE(dialog.leFileDSN->isEnabled());
    EXPECT_TRUE(dialog.tbOpenFile->isEnabled());
    // Both sources are filled, so the answer of dataSource() depends on the radio button alone.
    // The user DSN can be selected while its combo box is disabled, and it is still there after
    // the click.
    dialog.selectUserDsn("mv_pg");
    dialog.setFileDsn("/home/u/src.dsn");
    EXPECT_EQ("/home/u/src.dsn", dialog.dataSource());
    dialog.rbSetUserDSN->click();
    EXPECT_TRUE(dialog.cbDSN->isEnabled());
    EXPECT_FALSE(dialog.leFileDSN->isEnabled());
    EXPECT_FALSE(dialog.tbOpenFile->isEnabled());
    EXPECT_TRUE(dialog.leUserName->isEnabled() && dialog.lePassword->isEnabled());
    EXPECT_EQ("mv_pg", dialog.dataSource());
    EXPECT_EQ(QLineEdit::Password, dialog.lePassword->echoMode());
}

TEST(ConnectionOptionsDialog, APasswordNoteShowsWholeUnderThePassword)
{
    ConnectionOptionsDialog dialog(nullptr, true);
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.lPasswordNote->isVisible());
    // Long enough to need more than one line at the dialog's width, which the height check relies
    // on.
    dialog.setPasswordNote("No secret service runs: the password is kept only until the program closes, "
                           "and asked for again at the next run after that.");
    // The layout is recomputed through posted events, so the positions are valid only after they
    // are processed.
    QApplication::processEvents();
    ASSERT_TRUE(dialog.lPasswordNote->isVisible());
    // A wrapped label that is lower than heightForWidth() would cut off its last lines.
    EXPECT_GE(dialog.lPasswordNote->height(),
              dialog.lPasswordNote->heightForWidth(dialog.lPasswordNote->width()));
    EXPECT_GE(dialog.lPasswordNote->geometry().top(), dialog.lePassword->geometry().bottom());
    EXPECT_LE(dialog.lPasswordNote->geometry().bottom(), dialog.bbMain->geometry().top());
    dialog.setPasswordNote(QString());
    EXPECT_FALSE(dialog.lPasswordNote->isVisible());
}

TEST(ConnectionOptionsDialog, OnlyOkIsNotCancelled)
{
    const OdbcIniFiles files("");
    const struct
    {
        const char* how;
        bool cancelled;
    } cases[] = {{"ok", false}, {"cancel", true}, {"escape", true}, {"close", true}};
    for (const auto& c : cases)
    {
        ConnectionOptionsDialog dialog(nullptr, true);
        // The timer is set before exec(), which blocks until the dialog ends; the lambda then runs
        // inside the dialog's own event loop. Its references stay valid, as dialog and c outlive
        // exec().
        QTimer::singleShot(100,
                           [&]
                           {
                               const QString how = c.how;
                               if (how == "ok")
                                   dialog.bbMain->button(QDialogButtonBox::Ok)->click();
                               else if (how == "cancel")
                                   dialog.bbMain->button(QDialogButtonBox::Cancel)->click();
                               else if (how == "escape")
                                   QTest::keyClick(&dialog, Qt::Key_Escape);
                               else
                                   dialog.close();
                           });
        dialog.exec();
        EXPECT_EQ(c.cancelled, dialog.cancelled) << c.how;
    }
}

TEST(EncodingOptionsDialog, OffersTheCodecsSortedWithSystemAndWithoutSjis)
{
    const QStringList names = EncodingOptionsDialog::availableEncodings();
    EXPECT_FALSE(names.contains("SJIS"));
    EXPECT_TRUE(names.contains("Shift_JIS"));
    EXPECT_TRUE(names.contains("System"));
    // QString compares by character code, so the expected order is case-sensitive, with capitals
    // before small letters.
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE(names.at(i - 1), names.at(i));

    EncodingOptionsDialog dialog(nullptr);
    EXPECT_EQ(names, Items(dialog.sourceCombo()));
    EXPECT_EQ("System", dialog.sourceEncoding());
    EXPECT_EQ("System", dialog.targetEncoding());
    // A name outside the list, also one differing only in case, selects nothing.
    for (const char* name : {"SJIS", "utf-8"})
    {
        // Starts from a valid selection, so the -1 below must come from the unknown name and not
        // from an earlier pass.
        dialog.setSourceEncoding("System");
        dialog.setSourceEncoding(name);
        EXPECT_EQ(-1, dialog.sourceCombo()->currentIndex()) << name;
        EXPECT_EQ(QString(), dialog.sourceEncoding()) << name;
    }
    // Set twice on purpose: choosing the current name again must not clear it.
    dialog.setTargetEncoding("windows-1251");
    dialog.setTargetEncoding("windows-1251");
    EXPECT_EQ("windows-1251", dialog.targetEncoding());
    dialog.sourceCombo()->setCurrentText("UTF-16LE");
    EXPECT_EQ("UTF-16LE", dialog.sourceEncoding());
}

TEST(MigrationOptionsDialog, BrowsedFilesFillTheirFieldWithSlashedPaths)
{
    QTemporaryDir folder;
    const QString chosen[] = {folder.filePath("my project.xml"), folder.filePath("my.ini"),
                              folder.filePath("tables ddl.sql")};
    // The files are created first, because a file dialog that asks for existing files refuses
    // other names.
    for (const QString& path : chosen)
        QFile(path).open(QIODevice::WriteOnly);
    MigrationOptionsDialog dialog(nullptr);
    dialog.setExtraOptions(" /TRACE ");
    // The browse buttons are known only by having no text, and they are used in the order found,
    // which must be project, ini, DDL. Another push button without text in the dialog breaks the
    // count below.
    QList<QPushButton*> browse;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().isEmpty())
            browse << button;
    ASSERT_EQ(3, browse.size());
    for (int i = 0; i < 3; ++i)
    {
        // The handler has to be in place before the click, which opens the modal dialog and
        // returns once it is closed.
        MvTest::OnModal(
            [&](QWidget* modal)
            {
                auto* files = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(files, nullptr);
                files->selectFile(chosen[i]);
                // accept() is protected in QFileDialog, so it is called by name as a slot.
                QMetaObject::invokeMethod(files, "accept");
            });
        browse[i]->click();
    }
    EXPECT_EQ(chosen[0], dialog.projectPath());
    EXPECT_EQ(chosen[1], dialog.iniPath());
    EXPECT_EQ(chosen[2], dialog.ddlPath());
    // The typed options come back with their outer blanks, untouched by the browsing.
    EXPECT_EQ(" /TRACE ", dialog.extraOptions());
}

} // namespace
