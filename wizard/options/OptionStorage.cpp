// The wizard's option storage: INI file, project file and export-query file.
#include "OptionStorage.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "DataExchangeManager.h"
#include "IOptionExchange.h"
#include "MVDBModule.h"
#include "MVEFile.h"
#include "MVProfile.h"
#include "OptionRecordList.h"
#include "PasswordScramble.h"
#include "TargetVersion.h"
#include "WzdOptionStore.h"

namespace
{

// Carries wizard options between the option store and disk. ReadOptions resolves each id from the
// INI file over the store's present value, unscrambles passwords, and then drops those whose save
// flag is off. SaveOptions works through the exchange: it creates the output folder, settles
// dependent options and the file mode, and only then writes the options one by one, with separate
// files for the project and the export query. Both run inside a ProfileBatch on the INI path. A
// save goes on after a failed write and reports the first failure.
constexpr int kDirId = 92;
constexpr int kTargetId = 140;
constexpr int kProjectFileId = 507;
constexpr int kExportQueryTextId = 509;
constexpr int kPrepareProjectFileXslt = 1227;

bool HasKey(const OptionRecord& record)
{
    return !record.IniSection.empty() && !record.KeyName.empty();
}

// The ids whose wizard copy lives under "_WZD_" + section, with the flag that puts them in force.
int WizardCopyFlag(int id)
{
    // Callers test the result with >= 0, so an id without a wizard copy has to give a negative
    // number.
    switch (id)
    {
    case 74:
        return 75;
    case 76:
        return 77;
    case 78:
        return 79;
    case 118:
        return 119;
    case 129:
        return 130;
    default:
        return -1;
    }
}

std::string Slashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// Gives folder itself for an empty path or ".", the path itself when it starts with a slash, and
// the two joined otherwise. Backslashes count as slashes: ".\out\sql" becomes "./out/sql" and then
// "out/sql" below folder.
std::string CombineFolder(const std::string& folder, const std::string& path)
{
    std::string relative = Slashes(path);
    if (!relative.empty() && relative[0] == '/')
        return relative;
    while (relative.compare(0, 2, "./") == 0)
        relative.erase(0, 2);
    if (relative == ".")
        relative.clear();
    if (relative.empty())
        return folder;
    return CombinePath(folder, relative, true);
}

std::string ValueName(const OptionRecord& record, int position)
{
    if (record.ValueTable != nullptr && position >= 0 && position < record.ValueCount)
        return record.ValueTable[position].Value;
    return std::string();
}

std::string VariantText(const disp::Variant& value)
{
    return VariantToText(value);
}

std::string ErrorText(const std::string& path)
{
    // A failure that left errno at 0 is reported as an I/O error, since the text for 0 would read
    // like success.
    return path + ": " + std::strerror(errno != 0 ? errno : EIO);
}

// The INI file made private (0600) before it receives a password.
void MakePrivate(const std::string& path)
{
    // Opened without O_TRUNC, because the existing keys must survive.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0)
        close(fd);
    // The mode given to open applies only to a file it creates; one that already existed gets its
    // mode here.
    chmod(path.c_str(), 0600);
}

} // namespace

bool IsPasswordOption(int id, int* saveFlagId)
{
    if (id < kWzdFirstOptionId || id > kWzdLastOptionId)
        return false;
    const char* key = GetOptionKeyName(id);
    if (strcasecmp(key, "PWD") != 0 && strcasecmp(key, "PWD2") != 0)
        return false;
    // Option 30 is governed by flag 31, option 36 by flag 37, and the remaining password options
    // share flag 164.
    if (saveFlagId != nullptr)
        *saveFlagId = id == 30 ? 31 : id == 36 ? 37 : 164;
    return true;
}

void ReadOptionFromIni(const OptionRecord& record, std::string& value, const std::string& iniPath)
{
    if (!HasKey(record))
        return;
    // Tested before Type, so such a record is read as a plain number even if it has a table of
    // names. The present value goes in as the default.
    if (record.IniDataType == 2)
    {
        value = std::to_string(GetPrivateProfileInt(record.IniSection.c_str(), record.KeyName.c_str(),
                                                    std::atoi(value.c_str()), iniPath.c_str()));
        return;
    }
    if (record.Type == OPTION_TYPE_TEXT)
    {
        value = ReadProfileString(record.IniSection, record.KeyName, value, iniPath);
        return;
    }
    // The file holds an entry's name while the option holds its position: with the table NO, YES,
    // the text "yes" gives "1".
    const std::string text = ReadProfileString(record.IniSection, record.KeyName, std::string(), iniPath);
    for (int i = 0; i < record.ValueCount && record.ValueTable != nullptr; ++i)
    {
        if (strcasecmp(text.c_str(), record.ValueTable[i].Value) == 0)
        {
            value = std::to_string(i);
            return;
        }
    }
    // Without a match the present value stays, but passes through atoi so that it is surely a
    // number; an empty one becomes "0".
    value = std::to_string(std::atoi(value.c_str()));
}

bool WriteOptionToIni(const OptionRecord& record, const disp::Variant& value, const std::string& iniPath)
{
    if (!HasKey(record))
        return true;
    std::string text;
    // An Empty variant leaves text empty, so the key is written without a value, not skipped.
    if (value.Type != disp::VarType::Empty)
    {
        if (record.IniDataType == 2)
        {
            text = std::to_string(std::atol(VariantText(value).c_str()));
        }
        else if (record.Type != OPTION_TYPE_TEXT)
        {
            const std::string number = VariantText(value);
            int position = std::atoi(number.c_str());
            if (position < 0 || position >= record.ValueCount)
                position = std::atoi(ValueNumberToPosition(record, record.Default).c_str());
            // An empty variant text writes an empty value, although atoi made it position 0 above.
            // SaveOptions relies on this when it blanks a key.
            text = number.empty() ? std::string() : ValueName(record, position);
        }
        else
        {
            text = VariantText(value);
        }
    }
    // Cleared so that a code left by an earlier call is not reported as the reason for this write.
    errno = 0;
    return WritePrivateProfileString(record.IniSection.c_str(), record.KeyName.c_str(), text.c_str(),
                                     iniPath.c_str());
}

bool SaveSelectStatement(const std::string& path, const std::string& text)
{
    std::string body;
    body.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            // "\r\n", "\n\r" and a lone "\r" or "\n" each end one line.
            const char other = c == '\r' ? '\n' : '\r';
            // Only the opposite character is swallowed, so "a\r\nb" has one line end while
            // "a\n\nb" keeps its blank line.
            if (i + 1 < text.size() && text[i + 1] == other)
                ++i;
            body += '\n';
            continue;
        }
        body += c;
    }
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << body;
    // Buffered text may fail only on its way to the file, so it is flushed before the stream's
    // state is tested.
    out.flush();
    return static_cast<bool>(out);
}

void ReadOptions(const WzdStoragePaths& paths)
{
    CWzdOptionStore& store = CWzdOptionStore::Instance();
    ProfileBatch batch(paths.IniPath);
    for (int id = kWzdFirstOptionId; id <= kWzdLastOptionId; ++id)
    {
        // A copy, because the section may be changed for this one read while the store's record
        // keeps its own.
        OptionRecord copy = store.Record(id);
        std::string value = store.GetText(id);
        if (WizardCopyFlag(id) >= 0)
            copy.IniSection = "_WZD_" + copy.IniSection;
        ReadOptionFromIni(copy, value, paths.IniPath);
        if (id == kDirId)
            value = CombineFolder(paths.WorkingFolder, value);
        if (IsPasswordOption(id))
        {
            std::string clear;
            if (!value.empty() && !UnscramblePassword(clear, value, paths.ScrambleKey))
                LogTraceF("\nThe stored password of option %d cannot be read; it is left empty", id);
            // Also reached after a failed unscramble, when clear is empty, so the stored hex text
            // never ends up as the password.
            value = clear;
        }
        store.SetText(id, value);
    }
    // A second pass is needed because a flag can have a higher id than its password: flag 31 is
    // not yet read when the first pass handles option 30.
    for (int id = kWzdFirstOptionId; id <= kWzdLastOptionId; ++id)
    {
        int flag = 0;
        if (IsPasswordOption(id, &flag) && std::atoi(store.GetText(flag).c_str()) == 0)
            store.SetText(id, std::string());
    }
}

bool SaveOptions(const WzdStoragePaths& paths, IOptionExchange& exchange, std::string& outputFolder,
                 std::string& error)
{
    CWzdOptionStore& store = CWzdOptionStore::Instance();
    error.clear();
    disp::Variant dir;
    exchange.GetOptionValue(kDirId, &dir);
    outputFolder = CombineFolder(paths.WorkingFolder, VariantToText(dir));
    CreateDirectoryPath(outputFolder);

    disp::Variant target;
    exchange.GetOptionValue(kTargetId, &target);
    const int targetIndex = std::atoi(VariantToText(target).c_str());
    disp::Variant rangePart;
    exchange.GetOptionValue(431, &rangePart);
    if (std::atoi(VariantToText(rangePart).c_str()) != 0)
    {
        // Set before the writing loop, so that the same save writes the new path of option 434. It
        // builds on DIR as the exchange gives it, not on outputFolder.
        disp::Variant file = disp::Variant::FromText(VariantToText(dir) + "/range_part_spec.xml");
        exchange.SetOptionValue(434, &file);
    }

    // Stops at the first password that will really be written, meaning its flag is on and its text
    // is not empty.
    bool makePrivate = false;
    for (int id = kWzdFirstOptionId; id <= kWzdLastOptionId && !makePrivate; ++id)
    {
        int flag = 0;
        if (!IsPasswordOption(id, &flag))
            continue;
        disp::Variant on;
        exchange.GetOptionValue(flag, &on);
        disp::Variant pwd;
        exchange.GetOptionValue(id, &pwd);
        makePrivate = std::atoi(VariantToText(on).c_str()) != 0 && !VariantToText(pwd).empty();
    }
    mode_t oldMask = 0;
    if (makePrivate)
    {
        // Must come before the batch writes anything. The umask also covers the project and query
        // files if this save creates them; it belongs to the whole process and is therefore
        // restored after the commit.
        MakePrivate(paths.IniPath);
        oldMask = umask(077);
    }

    auto fail = [&error](const std::string& path)
    {
        // Keeps the first failure only. The reason comes from errno, so this has to be called
        // right after the failing step.
        if (error.empty())
            error = ErrorText(path);
    };
    ProfileBatch batch(paths.IniPath);
    for (int id = kWzdFirstOptionId; id <= kWzdLastOptionId; ++id)
    {
        const OptionRecord& record = store.Record(id);
        disp::Variant value;
        exchange.GetOptionValue(id, &value);
        int flag = 0;
        if (IsPasswordOption(id, &flag))
        {
            disp::Variant on;
            exchange.GetOptionValue(flag, &on);
            // Stays empty when the flag is off or there is no password, which also clears a
            // password saved earlier.
            std::string scrambled;
            if (std::atoi(VariantToText(on).c_str()) != 0 && !VariantToText(value).empty())
                ScramblePassword(scrambled, VariantToText(value), paths.ScrambleKey);
            value = disp::Variant::FromText(scrambled);
        }
        else if (WizardCopyFlag(id) >= 0)
        {
            // The entered value is kept in the wizard's section whatever the flag says. With flag
            // 75 at 0, option 74 keeps its text there, and the key in its normal section is
            // written empty.
            OptionRecord copy = record;
            copy.IniSection = "_WZD_" + record.IniSection;
            if (!WriteOptionToIni(copy, value, paths.IniPath))
                fail(paths.IniPath);
            disp::Variant inForce;
            exchange.GetOptionValue(WizardCopyFlag(id), &inForce);
            if (std::atoi(VariantToText(inForce).c_str()) == 0)
                value = disp::Variant::FromText(std::string());
        }
        else if (id == 105 && !exchange.IsOptionEnabled(id))
        {
            OptionRecord copy = record;
            copy.IniSection = "_WZD_DATA";
            if (!WriteOptionToIni(copy, value, paths.IniPath))
                fail(paths.IniPath);
            value = disp::Variant::FromText(std::string());
        }
        else if (id >= 144 && id <= 162)
        {
            // Skipping leaves the keys of other targets in the file as they are, unlike the
            // branches above, which write an empty value.
            if (!IsSectionOfTarget(record.IniSection, targetIndex) || !exchange.IsOptionEnabled(id))
                continue;
        }
        else if (id == kProjectFileId)
        {
            std::string project = VariantToText(value);
            std::string prepared = project;
            if (CDataExchangeManager::ApplyXSLT(project, kPrepareProjectFileXslt, prepared, nullptr, true) !=
                0)
            {
                LogTraceF("\nPrepareProjectFile.xslt failed; the project file is written as it was");
                // The failed run may have written into prepared, so the untouched project text is
                // restored.
                prepared = project;
            }
            const std::string path = CombinePath(paths.WorkingFolder, "migrava.xml", true);
            if (!SaveSelectStatement(path, prepared))
                fail(path);
        }
        else if (id == kExportQueryTextId)
        {
            const std::string path = CombinePath(outputFolder, "migrava_wzd_select.sql", true);
            if (!SaveSelectStatement(path, VariantToText(value)))
                fail(path);
        }
        // The branches for the two separate files end up here as well; a record without section or
        // key writes nothing and counts as success.
        if (!WriteOptionToIni(record, value, paths.IniPath))
            fail(paths.IniPath);
    }
    if (!batch.Commit())
        fail(paths.IniPath);
    if (makePrivate)
        umask(oldMask);
    return error.empty();
}
