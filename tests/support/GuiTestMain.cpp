// The main of the window tests: one QApplication for the whole program, then every test. CTest runs
// each test on an Xvfb display of its own; without a display (no Xvfb) no test runs: they skip saying
// why, or fail with CI=true.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

class NoDisplay : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::strcmp(ci, "true") == 0)
            FAIL() << "missing in CI: a display (Xvfb is not installed)";
        GTEST_SKIP() << "no DISPLAY: window tests need Xvfb";
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The windows need no OpenGL; the GL driver Qt would load and unload leaks at exit.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    std::unique_ptr<QApplication> app;
    // Listing the tests (CTest's discovery) opens no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (HasDisplay())
        app = std::make_unique<QApplication>(argc, argv);
    else
        ::testing::AddGlobalTestEnvironment(new NoDisplay);
    return RUN_ALL_TESTS();
}
