// A test's own HOME and XDG_CONFIG_HOME for the commander's windows, with an empty settings store
// and no recent folders; both go when the test ends.
#pragma once

#include "RecentFolders.h"
#include "TempFolder.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class CommanderTestHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        QDir().mkpath(home() + "/.config");
        m_folders = std::make_unique<MvTest::CUserFolders>(m_temp.Path());
        // Qt reads XDG_CONFIG_HOME once per process: each test points the store at its own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home() + "/.config");
        RecentFolderStorage::instance()->clear();
    }
    void TearDown() override
    {
        RecentFolderStorage::instance()->clear();
        m_folders.reset();
    }

    QString home() const { return QString::fromStdString(m_temp.Path().string()); }
    QString confPath() const
    {
        return home() + "/.config/Corvane Systems Ltd./Migrava 6.0/Qt Tools/Migrava Commander.conf";
    }
    // Makes a folder (with its parents) under home and gives its path with a trailing "/".
    QString makeFolder(const QString& relative) const
    {
        QDir().mkpath(home() + "/" + relative);
        return home() + "/" + relative + "/";
    }
    static void writeFile(const QString& path, const QByteArray& bytes = "x")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

private:
    MvTest::CTempFolder m_temp{"mvcommander."};
    std::unique_ptr<MvTest::CUserFolders> m_folders;
};
