// Root passes every permission check. A test of what a user without a right sees runs itself again
// in a child process whose capability bounding set lacks the file-access overrides.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

// True in the first run as root: the child has run the current test again and its result is
// checked; the caller returns then. False where the test body is to run.
inline bool ranAgainWithoutRootRights()
{
    if (geteuid() != 0 || !qEnvironmentVariableIsEmpty("MV_TEST_WITHOUT_ROOT_RIGHTS"))
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("MV_TEST_WITHOUT_ROOT_RIGHTS", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("setpriv", {"--bounding-set=-dac_override,-dac_read_search", "--inh-caps=-all",
                            QFileInfo("/proc/self/exe").symLinkTarget(),
                            QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    EXPECT_TRUE(child.waitForFinished(120000));
    const std::string out = QString::fromUtf8(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out;
    EXPECT_EQ(child.exitCode(), 0) << out;
    // A child that skipped or found no test exits 0 too.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return true;
}
