// The wizard's options through migrava_wzd.ini: every id round trips, the special keys, the
// password scramble and what the console program's reader makes of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DataExchangeManager.h"
#include "MVProfile.h"
#include "OptionRecordList.h"
#include "OptionStorage.h"
#include "PasswordScramble.h"
#include "TempFolder.h"
#include "TestFolder.h"
#include "WzdOptionStore.h"

namespace
{

// Each test gets its own folder and a store reset to defaults. The "MV" in m_paths is the same key
// the password test scrambles with, so a value planted by hand can be read by ReadOptions.
class OptionStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWzdOptionStore::Instance().Reset();
        m_paths = {m_folder.Path().string() + "/migrava_wzd.ini", m_folder.Path().string(), "MV"};
    }
    void TearDown() override { CWzdOptionStore::Instance().Reset(); }

    void Set(int id, const std::string& text) { CWzdOptionStore::Instance().SetText(id, text); }
    std::string Get(int id) { return CWzdOptionStore::Instance().GetText(id); }
    // Reads the file itself and not the store. The "<missing>" default tells a key that is absent
    // from one that is present but empty, and several tests depend on that difference.
    std::string Key(const std::string& section, const std::string& key)
    {
        return ReadProfileString(section, key, "<missing>", m_paths.IniPath);
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only Save: the calling
    // test carries on with its next line.
    void Save()
    {
        std::string output;
        std::string error;
        ASSERT_TRUE(SaveOptions(m_paths, CDataExchangeManager::Instance(), output, error)) << error;
    }

    MvTest::CTempFolder m_folder{"wzd_storage"};
    WzdStoragePaths m_paths;
};

// A value for every id that differs from the schema default where the id can hold one.
std::string ProbeValue(int id, const OptionRecord& record)
{
    // IniDataType is looked at before Type, so such an id gets "7" whatever its type. Otherwise a
    // choice takes its last index, "2" for three values, and a text id such as 5 gets "value 5".
    if (record.IniDataType == 2)
        return "7";
    if (record.Type != OPTION_TYPE_TEXT)
        return record.ValueCount > 1 ? std::to_string(record.ValueCount - 1) : "0";
    return "value " + std::to_string(id);
}

TEST_F(OptionStorageTest, EveryIdRoundTripsThroughTheIniFile)
{
    CWzdOptionStore& store = CWzdOptionStore::Instance();
    // Indexed by option id, with the last id included, hence the extra element.
    std::vector<std::string> expected(kWzdLastOptionId + 1);
    for (int id = 0; id <= kWzdLastOptionId; ++id)
        Set(id, expected[id] = ProbeValue(id, store.Record(id)));
    // The flags that keep passwords and the wizard's own copies in force; DIR absolute.
    for (int flag : {31, 37, 164, 75, 77, 79, 119, 130})
        Set(flag, expected[flag] = "1");
    Set(92, expected[92] = m_folder.Path().string() + "/Export");
    Set(140, expected[140] = "14"); // PostgreSQL: its version key (146) is written
    Set(431, expected[431] = "0");
    Save();

    // Without this reset the comparison would pass on values still in the store, even if the file
    // had lost them.
    store.Reset();
    ReadOptions(m_paths);
    int compared = 0;
    for (int id = 0; id <= kWzdLastOptionId; ++id)
    {
        const OptionRecord& record = store.Record(id);
        // Target 14 writes only 146 of the version ids 144 to 162, so the others have nothing in
        // the file to come back from.
        const bool otherTargetVersion = id >= 144 && id <= 162 && id != 146;
        if (record.IniSection.empty() || record.KeyName.empty() || otherTargetVersion)
            continue;
        // Two ids naming one key (the PostgreSQL pair) share the value written last.
        bool shared = false;
        for (int other = id + 1; other <= kWzdLastOptionId && !shared; ++other)
            shared = store.Record(other).IniSection == record.IniSection &&
                     store.Record(other).KeyName == record.KeyName;
        if (shared)
            continue;
        EXPECT_EQ(Get(id), expected[id])
            << "option " << id << " " << record.IniSection << "/" << record.KeyName;
        ++compared;
    }
    // Guards the skips above: if records lost their section or key names, the loop would compare
    // almost nothing and still pass.
    EXPECT_GT(compared, 400);
}

TEST_F(OptionStorageTest, NamesOfChoicesReadWithoutCaseAndUnknownNamesKeepTheValue)
{
    // 1 AUTOSTART_IMPORT (BOOL), 7 MIGRATION_SEQUENCE (Clean, Fast, Ready).
    std::ofstream(m_paths.IniPath)
        << "[_WZD_COMMON]\nAUTOSTART_IMPORT=yes\n[COMMON]\nMIGRATION_SEQUENCE=Sideways\n";
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // it is read. 7 starts at 2 and 1 at 0: "yes" must change the one, and "Sideways", which names
    // no choice, must leave the other.
    Set(7, "2");
    Set(1, "0");
    ReadOptions(m_paths);
    EXPECT_EQ(Get(1), "1");
    EXPECT_EQ(Get(7), "2");
}

TEST_F(OptionStorageTest, WizardCopyKeepsTheDelimiterWhileItsFlagIsOff)
{
    Set(129, ";;");
    Set(130, "0");
    Save();
    EXPECT_EQ(Key("_WZD_DDL", "STATEMENT_DELIMITER"), ";;");
    // The key is there but empty; a key that was not written would read as "<missing>".
    EXPECT_EQ(Key("DDL", "STATEMENT_DELIMITER"), "");
    CWzdOptionStore::Instance().Reset();
    ReadOptions(m_paths);
    EXPECT_EQ(Get(129), ";;");
}

TEST_F(OptionStorageTest, OnlyTheChosenTargetsVersionKeyIsWritten)
{
    Set(140, "1"); // Oracle
    Save();
    const std::string text = MvTest::ReadFileBytes(m_paths.IniPath);
    const OptionRecord& oracle = CWzdOptionStore::Instance().Record(145);
    EXPECT_NE(Key(oracle.IniSection, oracle.KeyName), "<missing>");
    // These two are written whatever the target, so the loop over the target's own version ids
    // starts at 144.
    for (int id : {142, 143})
    {
        const OptionRecord& always = CWzdOptionStore::Instance().Record(id);
        EXPECT_NE(Key(always.IniSection, always.KeyName), "<missing>") << id;
    }
    for (int id = 144; id <= 162; ++id)
    {
        const OptionRecord& record = CWzdOptionStore::Instance().Record(id);
        if (id != 145 && !record.KeyName.empty())
        {
            EXPECT_EQ(Key(record.IniSection, record.KeyName), "<missing>") << id << " " << record.KeyName;
        }
    }
}

TEST_F(OptionStorageTest, TheConsoleProgramsReaderSeesTheWizardsValues)
{
    Set(7, "1"); // MIGRATION_SEQUENCE Fast
    Set(76, "DD.MM.YYYY");
    Set(77, "1"); // USE_DATE_FORMAT
    Set(5, "/srv/import");
    Save();
    OptionRecordList::Clear();
    OptionRecordList::LoadIni(m_paths.IniPath, 7);
    // The file names the choice, and the reader turns it back into its index: Clean is 0, Fast 1,
    // Ready 2.
    EXPECT_EQ(OptionRecordList::GetValue("COMMON", "MIGRATION_SEQUENCE"), "1");
    EXPECT_EQ(OptionRecordList::GetValue("DATA", "DATE_FORMAT"), "DD.MM.YYYY");
    EXPECT_EQ(OptionRecordList::GetValue("COMMON", "IMPORT_DIR"), "/srv/import");
    // The record list is static and shared by the whole test program, so the defaults are loaded
    // again for the tests that follow.
    OptionRecordList::Clear();
    LoadDefaultOptions();
}

TEST_F(OptionStorageTest, PasswordIsKeptOnlyWithItsFlagAndNeverInClear)
{
    const std::string password(300, 'p');
    Set(30, password);
    Set(31, "0");
    Save();
    EXPECT_EQ(Key("_WZD_SOURCE_DB", "PWD"), "");

    // An old scrambled value in a file whose flag is off is emptied on read.
    std::string scrambled;
    ASSERT_TRUE(ScramblePassword(scrambled, "old secret", "MV"));
    // Written straight into the file, past SaveOptions, while the flag saved there is still 0. The
    // store still holds the 300 characters, so the empty result below can only come from the read.
    WritePrivateProfileString("_WZD_SOURCE_DB", "PWD", scrambled.c_str(), m_paths.IniPath.c_str());
    ReadOptions(m_paths);
    EXPECT_EQ(Get(30), "");

    Set(30, password);
    Set(31, "1");
    Save();
    const std::string stored = Key("_WZD_SOURCE_DB", "PWD");
    // Four hexadecimal digits for each character: 300 become 1200.
    EXPECT_EQ(stored.size(), password.size() * 4);
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(MvTest::ReadFileBytes(m_paths.IniPath).find(password.substr(0, 20)), std::string::npos);
    struct stat st
    {
    };
    ASSERT_EQ(stat(m_paths.IniPath.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Emptied first, so that the password can only come back from the file.
    Set(30, "");
    ReadOptions(m_paths);
    EXPECT_EQ(Get(30), password);
}

TEST(PasswordScramble, RoundTripsAndRefusesWhatItCannotHaveWritten)
{
    std::string stored;
    ASSERT_TRUE(ScramblePassword(stored, "Secret #1 äö", "MV"));
    std::string clear;
    ASSERT_TRUE(UnscramblePassword(clear, stored, "MV"));
    EXPECT_EQ(clear, "Secret #1 äö");

    struct Case
    {
        const char* Stored;
        const char* Why;
    };
    // Each entry gets past the checks before it: "zz00" has an even length, and "4d4d" is also
    // proper hexadecimal, so it is refused for the text it yields.
    const Case bad[] = {{"abc", "odd length"}, {"zz00", "not hexadecimal"}, {"4d4d", "control character"}};
    for (const Case& c : bad)
        EXPECT_FALSE(UnscramblePassword(clear, c.Stored, "M")) << c.Why;
}

TEST_F(OptionStorageTest, QueryTextLinesEndUniformly)
{
    const std::string path = m_folder.Path().string() + "/q.sql";
    // A pair in either order, \r\n or \n\r, counts as one line end, and a lone \r counts too. The
    // five letters therefore end up with four \n between them, and none is added at the end.
    ASSERT_TRUE(SaveSelectStatement(path, "a\r\nb\n\rc\rd\ne"));
    EXPECT_EQ(MvTest::ReadFileBytes(path), "a\nb\nc\nd\ne");
}

TEST_F(OptionStorageTest, AnIniThatCannotBeWrittenIsReportedWithItsPath)
{
    // The folders in this path do not exist, so the file cannot be created.
    m_paths.IniPath = m_folder.Path().string() + "/missing/folder/migrava_wzd.ini";
    std::string output;
    std::string error;
    EXPECT_FALSE(SaveOptions(m_paths, CDataExchangeManager::Instance(), output, error));
    // rfind from position 0 can match only at the start, so the message has to begin with the
    // path.
    EXPECT_EQ(error.rfind(m_paths.IniPath + ": ", 0), 0u) << error;
}

} // namespace
