// File names and contents of converted script and application files.
#include "ScriptFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{

// Checks how a converted script gets its extension, base name and Java class name, and how
// hexadecimal bitmap text becomes bytes. Products and Named fill in just the fields a case needs
// and leave the others at their defaults. The tests then change one field at a time on the same
// run or object, so a later assertion depends on the settings made above it.
ScriptFileRun Products(int source, int target, const std::string& catalogue = "cat")
{
    ScriptFileRun run;
    run.sourceId = source;
    run.targetId = target;
    run.catalogueExtension = catalogue;
    return run;
}

ScriptFileObject Named(const std::string& name)
{
    ScriptFileObject object;
    object.name = name;
    return object;
}

} // namespace

TEST(ScriptFiles, TargetExtensionsByProductsAndSuffix)
{
    struct Case
    {
        int source, target;
        const char* name;
        const char* extension;
    };
    // A suffix counts after a dot or an underscore: "Project1_vbp" from 15 to 16 gives "vbproj".
    // The value "cat" is the default catalogue of Products, so rows expecting it show the
    // fallback. Letter case depends on the products: "Form1.FRM" gives "frm", while "m.H" under 43
    // keeps "H".
    const Case cases[] = {
        {15, 17, "Project1.vbp", "csproj"},
        {15, 16, "Project1_vbp", "vbproj"},
        {15, 15, "Form1.FRM", "frm"},
        {15, 15, "Form1.vbp", "cat"},
        {56, 17, "x.pas", "xaml"},
        {57, 52, "u.sru", "cs"},
        {57, 17, "app.pbw", "csproj"},
        {57, 17, "s.srs", "cs"},
        {57, 57, "w.SRW", "srw"},
        {78, 17, "f.inp", "xaml"},
        {66, 66, "p.pco", "ecb"},
        {63, 63, "p.pco", "cat"},
        {63, 84, "c.CBL", "cbl"},
        {47, 47, "p.w", "w"},
        {1, 7, "s.sql", "cat"},
        {43, 43, "m.H", "H"},
        {43, 43, "m.pc", "pc"},
        {43, 43, "m.sqc", "sqc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptTargetExtension(Products(c.source, c.target), Named(c.name)), c.extension) << c.name;

    ScriptFileRun cpp = Products(43, 43);
    cpp.apiTargetDb = "ECPG";
    EXPECT_EQ(ScriptTargetExtension(cpp, Named("m.pc")), "pgc");
    // The target database alone moves .pc to pgc but leaves .sqc as it is; .sqc follows once the
    // source database is set as well.
    EXPECT_EQ(ScriptTargetExtension(cpp, Named("m.sqc")), "sqc");
    cpp.apiSourceDb = "CPRE";
    EXPECT_EQ(ScriptTargetExtension(cpp, Named("m.sqc")), "pgc");
    cpp.apiTargetDb = "HIRDB";
    EXPECT_EQ(ScriptTargetExtension(cpp, Named("m.pc")), "ec");
    // The table expects "cat" for the same products and suffix, so here the two database names
    // decide. Their mixed letter case is part of the check.
    ScriptFileRun cobol = Products(63, 63);
    cobol.sourceDb = "oracle";
    cobol.targetDb = "HiRDB";
    EXPECT_EQ(ScriptTargetExtension(cobol, Named("p_pco")), "ecb");

    ScriptFileRun asp = Products(52, 52);
    EXPECT_EQ(ScriptTargetExtension(asp, Named("page.asp")), "asp");
    asp.asp2AspNet = "YES";
    ScriptFileObject page = Named("page_asp");
    EXPECT_EQ(ScriptTargetExtension(asp, page), "aspx");
    // An extension set on the object wins over the "aspx" that the run would give.
    page.targetExt = "ascx";
    EXPECT_EQ(ScriptTargetExtension(asp, page), "ascx");

    // The same products and name give "cat" in the table, so the Java flag must be looked at
    // before the catalogue.
    ScriptFileObject java = Named("x.sql");
    java.convertedToJava = true;
    EXPECT_EQ(ScriptTargetExtension(Products(1, 7), java), "java");
    // The name has no suffix here, so "pkb" can come from the source file alone.
    ScriptFileObject same = Named("x");
    same.xmlName = "Script";
    same.sourceFile = "dir/x.pkb";
    EXPECT_EQ(ScriptTargetExtension(Products(1, 1), same), "pkb");
}

TEST(ScriptFiles, UiSuffixesFileKindsAndTheKeepRule)
{
    ScriptFileRun pb = Products(57, 17);
    EXPECT_EQ(ScriptUiSuffix(pb, Named("w.srw"), "w"), "w.xaml");
    pb.uiType = "winforms";
    EXPECT_EQ(ScriptUiSuffix(pb, Named("w.srw"), "w"), "w");
    pb.uiType = "ASPNET";
    EXPECT_EQ(ScriptUiSuffix(pb, Named("w.srw"), "w"), "w.aspx");
    EXPECT_EQ(ScriptUiSuffix(pb, Named("d.srd"), "d"), "d.aspx.designer");
    EXPECT_EQ(ScriptUiSuffix(pb, Named("u.sru"), "u"), "u");
    ScriptFileRun progress = Products(47, 17);
    // The suffix is added when the base differs from the file's own stem: "x" against "inc" gives
    // "x_i", while "inc" stays.
    EXPECT_EQ(ScriptUiSuffix(progress, Named("inc.i"), "x"), "x_i");
    EXPECT_EQ(ScriptUiSuffix(progress, Named("inc.i"), "inc"), "inc");
    progress.uiType = "ASPNET";
    EXPECT_EQ(ScriptUiSuffix(progress, Named("p.w"), "p"), "p.aspx");
    EXPECT_EQ(ScriptUiSuffix(Products(70, 26), Named("a.wsm"), "a"), "a_wsm");

    struct Case
    {
        const char* name;
        const char* base;
        const char* extension;
        const char* outBase;
    };
    // For jrxml, ctl and jasper the stem of the name replaces the base, even an unrelated one such
    // as "other"; fmt and bmp leave the base alone.
    const Case cases[] = {
        {"report.JRXML", "report_jrxml", "jrxml", "report"},
        {"report.jrxml", "other", "jrxml", "report"},
        {"load.ctl", "x", "ctl", "load"},
        {"a.fmt", "b", "fmt", "b"},
        {"pic.bmp", "pic_bmp", "bmp", "pic_bmp"},
        {"a.jasper", "a.jasper", "jasper", "a"},
        {"a.unknown", "a", "keep", "a"},
    };
    for (const Case& c : cases)
    {
        // Both strings are changed in place. Starting from "keep" shows that an unknown kind
        // leaves the extension untouched.
        std::string extension = "keep", base = c.base;
        ApplyScriptFileKind(c.name, extension, base);
        EXPECT_EQ(extension, c.extension) << c.name;
        EXPECT_EQ(base, c.outBase) << c.name;
    }

    ScriptFileObject oracle = Named("pkg");
    oracle.sourceFile = "src/pkg.pks";
    std::string extension, base = "pkg";
    ScriptFileName(Products(1, 10, "sql"), oracle, false, extension, base);
    EXPECT_EQ(extension, "pks");
    // The extension still holds "pks" from the call before, so "sql" proves that the catalogue
    // value overwrites it.
    ScriptFileName(Products(1, 7, "sql"), oracle, false, extension, base);
    EXPECT_EQ(extension, "sql");
}

TEST(ScriptFiles, JavaClassNamesAndBitmapResources)
{
    // Target 24 drops the underscores, raises the first letter of each part and appends the kind,
    // while target 42 returns the name unchanged.
    EXPECT_EQ(JavaClassName(1, 24, 6, "hr_get_emp"), "HrGetEmpProcedure");
    EXPECT_EQ(JavaClassName(1, 24, 8, "HR_AUDIT"), "HRAUDITTrigger");
    EXPECT_EQ(JavaClassName(1, 42, 6, "hr_get_emp"), "hr_get_emp");

    // A 1x1 24-bit bitmap written as hex with blanks and a leading stray text.
    const std::string hex =
        "xx 424D3A000000 00000000 36000000 2800\r\n0000 01000000 01000000 0100 1800 00000000"
        " 04000000 130B0000 130B0000 00000000 00000000 0000FF00";
    // The stray text, the blanks and the line break inside a number must be skipped. The size is
    // 14 + 40 bytes of headers plus one 3-byte pixel padded to 4, which makes 58.
    const std::string bytes = DecodeBitmapText(hex);
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    const std::string path = ::testing::TempDir() + "/mv_script_file.bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command below reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    // The test needs the "file" command; -b leaves out the path, so the description starts at
    // position 0.
    FILE* out = popen(("file -b " + path).c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    pclose(out);
    EXPECT_EQ(std::string(line).find("PC bitmap"), 0u) << line;
    std::remove(path.c_str());
    // One digit is half a byte and yields nothing.
    EXPECT_EQ(DecodeBitmapText("4"), "");
}
