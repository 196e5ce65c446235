// The rule folder as laid out in build/bin: its files are well-formed XML, the stage lists of the
// source and target pairs are those rules/README.md gives, and a packed copy in crs/ (no rules
// folder beside the library) converts as the plain folder does.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "CMVDBDatabaseInfo.h"
#include "RuleSetSupport.h"
#include "SourceFixtures.h"

namespace fs = std::filesystem;

namespace
{

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so
// callers notice it only through what they look for in the text.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Maps a product name as the README table writes it to a version structure. The twelve numbers are
// two groups of six in the field order of DbmsDescriptor: PostgreSQL is type 7, no subtype,
// version 15.0, and its second group is the default descriptor.
DB_VERSION_INFO Version(const std::string& product)
{
    static const std::map<std::string, DB_VERSION_INFO> versions = {
        {"PostgreSQL", DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"MySQL", DB_VERSION_INFO(4, -1, 10, 11, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"SQLite", DB_VERSION_INFO(36, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"ANSI", DB_VERSION_INFO(11, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Oracle", DB_VERSION_INFO(1, -1, 19, 0, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"SQL Server", DB_VERSION_INFO(2, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Sybase ASE", DB_VERSION_INFO(3, 1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"DB2", DB_VERSION_INFO(0, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"HiRDB", DB_VERSION_INFO(10, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"SAP HANA", DB_VERSION_INFO(30, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Neoview", DB_VERSION_INFO(19, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Teradata", DB_VERSION_INFO(27, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"NonStop", DB_VERSION_INFO(24, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Pervasive", DB_VERSION_INFO(5, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Solid", DB_VERSION_INFO(14, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"ANTs", DB_VERSION_INFO(13, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Access", DB_VERSION_INFO(12, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Informix", DB_VERSION_INFO(6, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Ingres", DB_VERSION_INFO(35, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Netezza", DB_VERSION_INFO(23, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Vertica", DB_VERSION_INFO(25, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"EnterpriseDB", DB_VERSION_INFO(8, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Greenplum", DB_VERSION_INFO(9, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"vPostgres", DB_VERSION_INFO(32, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
        {"Unknown", DB_VERSION_INFO(36, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)},
    };
    // A name missing from the table makes at() throw, so a new product in the README fails the
    // test until it gets an entry here.
    return versions.at(product);
}

// The stage ids a converter from source to target runs, in order.
std::string StageIds(const std::string& source, const std::string& target)
{
    // Both sides are built from version numbers alone, with no session, so the stage lists can be
    // checked without a database.
    IMVDBPtr<IMVDBDatabaseInfo2> from(new CMVDBDatabaseInfo(Version(source)));
    IMVDBPtr<IMVDBDatabaseInfo2> to(new CMVDBDatabaseInfo(Version(target)));
    IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(from.Get(), to.Get(), "");
    IMVDBPtr<IMVDBSQLTranslatorInfo> info;
    // The text returned here cannot equal a list of numbers, so the caller's comparison fails with
    // a readable message instead of a null pointer being used.
    if (!converter ||
        converter->QueryInterface(IMVDBSQLTranslatorInfo::GetIDI(), info.GetVoidAddressOf()) != 0 || !info)
        return "no translator";
    int number = 0;
    info->get_StageXsltNumber(&number);
    std::string ids;
    // Entry 0 is the input document.
    for (int i = 1; i < number; ++i)
    {
        StageXsltInfo stage;
        // Ids are joined by single spaces, with none before the first: stages 3 and 5 would give
        // "3 5". A stage that cannot be read is left out, which shortens the list and shows up as
        // a mismatch.
        if (info->get_StageXsltInfo(i, &stage) == 0)
            ids += (ids.empty() ? "" : " ") + std::to_string(stage.StageId);
    }
    return ids;
}

} // namespace

TEST(RuleFolder, FilesAreWellFormed)
{
    int files = 0;
    // Walks the source tree's rules, not the built copy.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MV_SOURCE_DIR) / "rules"))
    {
        const std::string name = entry.path().filename().string();
        // Directories and the two files that are not XML are passed over; any other file added to
        // the folder must parse.
        if (!entry.is_regular_file() || name == "README.md" || name == "SQL_function_mapping.dat")
            continue;
        ++files;
        // The path is in single quotes so that the shell keeps one with spaces whole. A missing
        // xmllint also gives a nonzero status and fails the check.
        EXPECT_EQ(0, std::system(("xmllint --noout '" + entry.path().string() + "'").c_str()))
            << entry.path();
        // The translator comments out an imported file's start tag: it may hold no "--".
        const std::string text = ReadText(entry.path());
        const size_t start = text.find("<xslt:stylesheet");
        if (start != std::string::npos)
        {
            // Only the text from the tag's start up to its first ">" is searched, so "--" further
            // down the file is allowed. XML forbids "--" inside a comment, so a tag containing it
            // could not be commented out.
            EXPECT_EQ(std::string::npos, text.substr(start, text.find('>', start) - start).find("--"))
                << entry.path();
        }
    }
    // At least six files must have been checked, so a nearly empty folder cannot pass.
    EXPECT_LT(5, files);
}

TEST(RuleFolder, StageListsAreTheReadmes)
{
    const std::string readme = ReadText(fs::path(MV_SOURCE_DIR) / "rules" / "README.md");
    // Reading starts at the table heading. If the heading is not found, substr throws and the test
    // fails.
    std::istringstream lines(readme.substr(readme.find("| source | target | stages |")));
    std::string line;
    std::getline(lines, line);
    // The first getline took the heading, this one takes the separator row below it.
    std::getline(lines, line);
    int rows = 0;
    // The table ends at the first line that does not begin with "| ".
    while (std::getline(lines, line) && line.rfind("| ", 0) == 0)
    {
        // Dropping the leading "| " avoids an empty first cell. A row "| MySQL | DB2 | 1 2 |"
        // splits into "MySQL ", " DB2 " and " 1 2 ", which are then trimmed at both ends. Nothing
        // follows the last bar, so no fourth cell appears.
        std::vector<std::string> cells;
        std::istringstream row(line.substr(2));
        std::string cell;
        while (std::getline(row, cell, '|'))
            cells.push_back(
                cell.substr(0, cell.find_last_not_of(' ') + 1).substr(cell.find_first_not_of(' ')));
        // Must stop the test here, because the next line indexes three cells.
        ASSERT_EQ(3u, cells.size()) << line;
        EXPECT_EQ(cells[2], StageIds(cells[0], cells[1])) << line;
        ++rows;
    }
    EXPECT_LT(5, rows);
}

TEST(RuleFolder, PackedCopyConvertsAsThePlainFolder)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_pg"));
    // An installation without a rules folder: the packed files flat in crs/, the map as crs.dat.
    char pattern[] = "/tmp/mv_rules_crs.XXXXXX";
    // mkdtemp writes the final name into its argument, so the pattern has to be a writable array
    // and not a literal.
    const fs::path root = mkdtemp(pattern);
    // The copies of the libraries are large: the folder goes however the test ends.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> cleanup(&root, [](const fs::path* p)
                                                                             { fs::remove_all(*p); });
    const fs::path bin = MV_BIN_DIR;
    fs::copy_file(bin / "MVDBSQLConverter.so", root / "MVDBSQLConverter.so");
    fs::copy_file(bin / "MVDBSQLTranslator.so", root / "MVDBSQLTranslator.so");
    // The parser and the grammar are linked, not copied. Removing the folder at the end deletes
    // the links themselves and leaves the build directory's files in place.
    fs::create_symlink(bin / "MVParser.so", root / "MVParser.so");
    fs::create_directory_symlink(bin / "Grammar", root / "Grammar");
    // Creates crs and crs/DDL together; copy_file does not create missing folders.
    fs::create_directories(root / "crs" / "DDL");
    fs::copy_file(bin / "rules" / ".dat" / "rules.dat_", root / "crs" / "crs.dat_");
    for (const auto& entry : fs::recursive_directory_iterator(bin / "rules" / ".Precompiled"))
    {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.back() != '_')
            continue;
        // The parent folder decides the new name: in DDL, "a.xslt_" loses its underscore and
        // becomes "a.xslt.crs_", while elsewhere the name stays. Subfolders are flattened, and
        // copy_file throws if two files end up with the same name.
        const bool database = entry.path().parent_path().filename() == "DDL";
        // A table-DDL file is named with ".crs" in packed mode.
        const fs::path to = database ? root / "crs" / "DDL" / (name.substr(0, name.size() - 1) + ".crs_")
                                     : root / "crs" / name;
        fs::copy_file(entry.path(), to);
    }
    // The CREATE TABLE lists only id, so the type expected for note below cannot come from this
    // text. The doubled quote is one apostrophe in SQL.
    const std::string statement = "CREATE TABLE \"mv_src_a\".\"k_child\" (\n  \"id\" INTEGER NOT NULL\n);\n"
                                  "COMMENT ON COLUMN \"mv_src_a\".\"k_child\".\"note\" IS 'it''s a note';\n";
    std::string texts[2];
    // Round 0 uses the plain folder and round 1 the packed copy, each with new sessions and a new
    // converter, so nothing is carried over from one to the other.
    for (int i = 0; i < 2; ++i)
    {
        IMVDBPtr<CODBCDatabaseSession> source = rs::Session("mv_pg");
        IMVDBPtr<CODBCDatabaseSession> target = rs::Session("mv_mysql");
        IMVDBPtr<IMVDBSQLConverter2> converter = i == 0 ? rs::Converter() : rs::Converter(root.string());
        ASSERT_TRUE(converter);
        ASSERT_EQ(0, converter->set_SourceDatabaseInfo(source.Get()));
        ASSERT_EQ(0, converter->set_TargetDatabaseInfo(target.Get()));
        // Init comes after both database infos are set, and its failure is reported with the
        // converter's own error text.
        ASSERT_EQ(0, converter->Init(rs::Settings().c_str())) << rs::LastError(converter.Get());
        texts[i] = rs::Convert(converter.Get(), statement);
    }
    // The fixture's note column is a unique key's (a foreign key refers to it): within MySQL's key size.
    EXPECT_NE(std::string::npos, texts[0].find("`note` VARCHAR(768) ")) << texts[0];
    EXPECT_NE(std::string::npos, texts[0].find(" COMMENT 'it''s a note'")) << texts[0];
    // Equality alone would also hold for two empty results; the checks on the first text rule that
    // out.
    EXPECT_EQ(texts[0], texts[1]);
}
