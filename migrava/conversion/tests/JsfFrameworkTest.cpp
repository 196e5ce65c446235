// The Java framework of converted JSF screens: written into the package of the object prefix and
// compiled with javac.
#include <dlfcn.h>

#include "MVDBManager.h"
#include "MigravaTestSupport.h"

using MvMigravaTest::DriverTest;
using MvMigravaTest::ReadWhole;

namespace
{

// A session of the program's database library, not connected, for its options.
class CUnconnectedSession
{
public:
    // RTLD_NOW resolves the library's functions at once, so a missing one shows as a null handle
    // here and not at a later call. RTLD_LOCAL keeps its symbols from other libraries.
    CUnconnectedSession() : m_handle(dlopen(MV_BIN_DIR "/MVDBOdbc.so", RTLD_NOW | RTLD_LOCAL))
    {
        auto create =
            m_handle != nullptr
                ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(m_handle, "MVDBLIBCreateInstance"))
                : nullptr;
        // Needed only to make the session, and released at the end of the constructor. If the
        // library, its entry point or the manager is missing, the session stays null, which the
        // user of this class has to check.
        IMVDBPtr<IMVDBManager2> manager;
        if (create != nullptr && create("IDIMVDBManager2", manager.GetVoidAddressOf(), nullptr) == 0)
            manager->CreateDatabaseSession(session.GetAddressOf());
    }
    ~CUnconnectedSession()
    {
        // The session must go before dlclose, because its code is in the library. Left to the
        // member's own destructor it would be released after this body, with the library already
        // unloaded.
        session.Clear();
        if (m_handle != nullptr)
            dlclose(m_handle);
    }

    IMVDBPtr<IMVDBDatabaseSession> session;

private:
    void* m_handle;
};

class JsfFrameworkTest : public DriverTest
{
protected:
    // Writes the framework with the prefix into a folder of its own and compiles it; the folder.
    std::filesystem::path WriteAndCompile(const std::string& folder, const std::string& prefix)
    {
        const std::filesystem::path out = m_folder / folder;
        EXPECT_EQ(0, Read({"/D=x", "/DIR=" + out.string()}));
        // Lives until the end of this method; the driver's pointer to its session is therefore
        // taken back before the return.
        CUnconnectedSession holder;
        EXPECT_TRUE(holder.session);
        // The prefix is passed with its blanks, so trimming it is left to the code under test.
        SetParam<IMVDBDatabaseSession, std::string>(holder.session.Get(), "OBJECT_PREFIX", &prefix);
        Driver().SetDatabaseSession(holder.session.Get());
        Driver().WriteJsfFramework();
        Driver().SetDatabaseSession(nullptr);
        // javac gets the list of all files in one call because the classes import each other. With
        // -d it sorts the class files into folders by package, which the tests use to check the
        // package names.
        const std::string command = "cd '" + out.string() +
                                    "' && find src -name '*.java' > files.txt && mkdir -p classes && "
                                    "javac -d classes @files.txt > javac.log 2>&1";
        EXPECT_EQ(0, std::system(command.c_str())) << ReadWhole(out / "javac.log");
        return out;
    }
};

} // namespace

TEST_F(JsfFrameworkTest, PrefixNamesThePackagesExceptStandardOnes)
{
    // The blanks around the prefix must disappear. The source folder is a single one named
    // com.acme, with the dot, while the compiled classes lie in com/acme.
    const auto out = WriteAndCompile("prefixed", "  com.acme ");
    const auto src = out / "src" / "com.acme";
    const std::string controller = ReadWhole(src / "controller" / "Controller.java");
    EXPECT_EQ(0u, controller.find("package com.acme.controller;\n")) << controller;
    // Imports of the framework's own packages get the prefix; those that begin with java, javax or
    // org must not, or the sources would not compile.
    EXPECT_NE(std::string::npos, controller.find("import com.acme.datawindow.DataWindow;"));
    EXPECT_NE(std::string::npos, controller.find("import java.util.List;"));
    EXPECT_EQ(std::string::npos, controller.find('\r'));
    const std::string loader = ReadWhole(src / "resources" / "ResourceLoader.java");
    EXPECT_NE(std::string::npos, loader.find("import javax.xml.parsers.DocumentBuilderFactory;"));
    EXPECT_NE(std::string::npos, loader.find("import org.w3c.dom.Document;"));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src))
        files += entry.path().extension() == ".java" ? 1 : 0;
    // The exact number of sources written; it has to change with the set of templates.
    EXPECT_EQ(20, files);
    EXPECT_TRUE(std::filesystem::exists(out / "classes" / "com" / "acme" / "message" / "MessageUtil.class"));
}

TEST_F(JsfFrameworkTest, WithoutPrefixTheTemplatesAreWrittenUnchangedUnderSrc)
{
    // A prefix of blanks alone counts as none: the package is plain "controller" and no prefix
    // folder stands below src.
    const auto out = WriteAndCompile("plain", "   ");
    EXPECT_EQ(0u, ReadWhole(out / "src" / "controller" / "Controller.java").find("package controller;\n"));
    EXPECT_TRUE(std::filesystem::exists(out / "classes" / "datawindow" / "DataWindow.class"));
}
