// The Android and C# type texts compile as field types: a class with one field per catalog row is
// generated and handed to javac and mcs (skipped where the compiler is not installed).
#include "DbmsCatalog.h"
#include "TypeMapping.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
bool HasCommand(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A fresh directory under the temp directory, removed with the object.
class CTempDir
{
public:
    CTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mvtypes-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~CTempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::vector<TargetTypeRecord>& CatalogRows(int32_t dbms)
{
    return GetTargetTypeList(DB_VERSION_INFO(dbms, -1, 0, 0, -1, -1, 36, -1, -1, -1, -1, -1));
}

// Writes the source, runs the command line (stdout and stderr to a log), returns the log on failure.
::testing::AssertionResult Compiles(const CTempDir& dir, const std::string& fileName,
                                    const std::string& source, const std::string& commandLine)
{
    if (dir.Path().empty())
        return ::testing::AssertionFailure() << "no temp directory";
    std::ofstream(dir.Path() / fileName) << source;
    const std::filesystem::path log = dir.Path() / "compiler.log";
    const std::string command =
        "cd '" + dir.Path().string() + "' && " + commandLine + " >'" + log.string() + "' 2>&1";
    if (std::system(command.c_str()) == 0)
        return ::testing::AssertionSuccess();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return ::testing::AssertionFailure() << commandLine << " failed:\n" << source << "\n" << text.str();
}
} // namespace

TEST(TargetCatalogsInformix4glToIngresCompilers, AndroidTextsAreJavaFieldTypes)
{
    if (!HasCommand("javac"))
        MV_SKIP_MISSING("javac not installed");
    std::ostringstream source;
    source << "import java.math.BigDecimal;\nimport java.sql.*;\n\npublic class AndroidFields {\n";
    const std::vector<TargetTypeRecord>& rows = CatalogRows(MVDB_DB_ANDROID);
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows.size(); ++i)
        source << "    " << rows[i].Name << " field" << i << ";\n";
    source << "}\n";
    CTempDir dir;
    EXPECT_TRUE(Compiles(dir, "AndroidFields.java", source.str(), "javac -d . AndroidFields.java"));
}

TEST(TargetCatalogsInformix4glToIngresCompilers, CSharpTextsAreCSharpFieldTypes)
{
    if (!HasCommand("mcs"))
        MV_SKIP_MISSING("mcs not installed");
    std::ostringstream source;
    source << "public class CSharpFields\n{\n";
    const std::vector<TargetTypeRecord>& rows = CatalogRows(MVDB_DB_CS);
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows.size(); ++i)
        source << "    public " << rows[i].Name << " field" << i << ";\n";
    source << "}\n";
    CTempDir dir;
    EXPECT_TRUE(Compiles(dir, "CSharpFields.cs", source.str(),
                         "mcs -target:library -out:CSharpFields.dll CSharpFields.cs"));
}
