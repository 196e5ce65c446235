// The Java bridge on a real JVM (java -Xcheck:jni): the test build of the library, laid out with
// the translator, parser and ODBC manager beside it, runs the checks of java/BridgeTests.java.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

class BridgeFolder
{
public:
    explicit BridgeFolder(bool withOdbc)
    {
        char pattern[] = "/tmp/mvbridge.XXXXXX";
        m_root = mkdtemp(pattern);
        const fs::path bin = MV_BIN_DIR;
        const fs::path tests = bin.parent_path() / "tests" / "bridge";
        // A copy: Java loads a library by its canonical path, which a link would leave.
        fs::copy_file(tests / "MVDBSQLConverter.so", m_root / "MVDBSQLConverter.so");
        fs::create_symlink(bin / "MVDBSQLTranslator.so", m_root / "MVDBSQLTranslator.so");
        fs::create_symlink(bin / "MVParser.so", m_root / "MVParser.so");
        fs::create_directory_symlink(bin / "Grammar", m_root / "Grammar");
        if (withOdbc)
            fs::create_symlink(bin / "MVDBOdbc.so", m_root / "MVDBOdbc.so");
    }
    ~BridgeFolder() { fs::remove_all(m_root); }
    fs::path Library() const { return m_root / "MVDBSQLConverter.so"; }

private:
    fs::path m_root;
};

// Runs the Java checks; the output (standard error too) and the exit status.
int RunJava(const BridgeFolder& folder, const char* mode, std::string& output)
{
    const fs::path bin = MV_BIN_DIR;
    const std::string classes = (bin / "MigravaBridge.jar").string() + ":" +
                                (bin.parent_path() / "tests" / "bridge" / "classes").string();
    const std::string command = "java -Xcheck:jni -cp '" + classes + "' BridgeTests '" +
                                folder.Library().string() + "' " + mode + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    return pclose(pipe);
}

} // namespace

TEST(JavaBridgeTest, CallsTheAutomationObjectFromJavaWithoutJniWarnings)
{
    BridgeFolder folder(true);
    std::string output;
    EXPECT_EQ(0, RunJava(folder, "main", output)) << output;
    EXPECT_NE(std::string::npos, output.find("OK")) << output;
    EXPECT_EQ(std::string::npos, output.find("WARNING")) << output;
    EXPECT_EQ(std::string::npos, output.find("FAIL")) << output;
    std::printf("%s", output.c_str());
}

TEST(JavaBridgeTest, WithoutTheOdbcManagerCreateInstanceRaises)
{
    BridgeFolder folder(false);
    std::string output;
    EXPECT_EQ(0, RunJava(folder, "noodbc", output)) << output;
    EXPECT_EQ(std::string::npos, output.find("WARNING")) << output;
}
