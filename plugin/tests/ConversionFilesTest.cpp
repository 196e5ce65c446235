// Where a run's converted file is looked for: the Java class names of PkgInfo.xml's objects, the
// Target folder's files by their extension lists, the run's own folder.
#include "ConversionFiles.h"

#include "PluginFiles.h"
#include "TempFolder.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Creates the file or replaces its content. The QFile closes on return, so the bytes are written
// out before the code under test reads them.
void Touch(const QString& path, const QByteArray& bytes = QByteArray())
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ConversionFilesTest, JavaClassFileNames)
{
    const struct
    {
        const char* type;
        const char* name;
        // Pieces between underscores get a capital and a lower-case rest, and the type adds its
        // ending: GET_EMP_DATA of type Proc gives GetEmpData plus Procedure. Empty pieces vanish,
        // as in a__b, a leading digit stays as it is, and Pkg adds nothing.
        const char* file;
    } cases[] = {{"Proc", "GET_EMP_DATA", "GetEmpDataProcedure.java"},
                 {"Func", "a__b", "ABFunction.java"},
                 {"Trg", "emp_1st", "Emp1stTrigger.java"},
                 {"Pkg", "x", "X.java"},
                 {"Proc", "trailing_", "TrailingProcedure.java"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.file, javaClassFileName(c.type, c.name)) << c.name;
}

TEST(ConversionFilesTest, PkgInfoAndTargetFileLookups)
{
    const MvTest::CTempFolder home("mvpfiles.");
    const MvTest::CUserFolders user(home.Path());
    const QString target = defaultTargetFolder();
    ASSERT_TRUE(QDir().mkpath(target));

    const QString pkg = target + "PkgInfo.xml";
    const struct
    {
        const char* text;
        // Element and attribute names are matched with their case, so object and OBJECT are passed
        // over; the first matching entry wins. Names holding a slash give an empty result, so the
        // file name can't point into another folder.
        const char* file;
    } pkgs[] = {
        {"<Pkg>\n  <object type=\"Proc\" Name=\"x\"/>\n"
         "  <Object Type=\"Proc\" Schema=\"HR\" Name=\"GET_EMP_DATA\"/>\n"
         "  <Object Type=\"Func\" Schema=\"\" Name=\"OTHER\"/>\n</Pkg>\n",
         "GetEmpDataProcedure.java"},
        {"<OBJECT TYPE=\"Proc\"/>\n<Object Type=\"Func\" Schema=\"\" Name=\"f\"/>\n", "FFunction.java"},
        {"<Object Type=\"Proc\" Schema=\"\" Name=\"../x\"/>\n", ""},
        {"<Object Type=\"Proc\" Schema=\"\" Name=\"a/b\"/>\n", ""},
        {"<Pkg/>\n", ""},
    };
    for (const auto& p : pkgs)
    {
        Touch(pkg, p.text);
        EXPECT_EQ(p.file, pkgInfoClassFile(pkg)) << p.text;
    }
    EXPECT_EQ("", pkgInfoClassFile(target + "missing.xml"));

    Touch(target + "q.sql");
    Touch(target + "q.xml");
    const struct
    {
        const char* text;
        // The text is a base name, a dot and a comma-separated list of extensions, tried in that
        // order: q.txt,sql,xml finds no q.txt and returns q.sql, though q.xml exists too. Empty
        // extensions are skipped.
        QString found;
    } lookups[] = {{"q", ""},
                   {"q.", ""},
                   {"q.,", ""},
                   {"q.,,xml", target + "q.xml"},
                   {"q.txt,sql,xml", target + "q.sql"},
                   {"q.xml,sql", target + "q.xml"},
                   {"missing.sql", ""}};
    for (const auto& l : lookups)
        EXPECT_EQ(l.found, findExistingTargetFile(l.text)) << l.text;

    // Two runs' folders differ and are the user's alone.
    const QString one = createUniqueFolder(target);
    const QString two = createUniqueFolder(target);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_NE(one, two);
    EXPECT_TRUE(one.startsWith(target));
    struct stat info = {};
    ASSERT_EQ(0, stat(QFile::encodeName(one).constData(), &info));
    // Masks out the file type bits; 0700 gives the owner full access and group and others none.
    EXPECT_EQ(0700u, info.st_mode & 0777u);
}

} // namespace
