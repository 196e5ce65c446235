// Composition of the console program's command line.
#include "WzdCmdLine.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "DataExchangeManager.h"
#include "IOptionExchange.h"
#include "MigravaInvocation.h"
#include "PasswordOptions.h"
#include "WzdOptionStore.h"

namespace
{

// Turns the wizard's option values into two runs, the export and the import. ComposeCmdLine walks
// the option ids upwards and Composer::Piece makes each usable one a CmdPiece; equal pieces are
// dropped, a TARGET_BL causes some renaming, and INI is added after that. MigravaInvocation then
// yields the export's arguments, echo and environment, while the import is set up from the output
// folder and the first target password met on the walk.
constexpr int kRunImportRemotely = 0;
constexpr int kDir = 92;
constexpr int kTargetBl = 117;
constexpr int kTarget = 140;
constexpr int kGenerateImportScripts = 165;
constexpr int kExportData = 462;
constexpr int kGenerateDdl = 464;
constexpr int kProjectFile = 507;
constexpr int kQueryText = 509;

class Composer
{
public:
    explicit Composer(IOptionExchange& exchange) : m_exchange(exchange) {}

    std::string Text(int id)
    {
        disp::Variant value;
        m_exchange.GetOptionValue(id, &value);
        return VariantToText(value);
    }
    // Empty or non-numeric text counts as off, and any non-zero number, -1 included, as on.
    bool On(int id) { return std::atoi(Text(id).c_str()) != 0; }

    // The option's piece; false when the option gives none.
    bool Piece(int id, const std::string& outputFolder, CmdPiece& piece, bool& targetBl)
    {
        const OptionRecord& record = CWzdOptionStore::Instance().Record(id);
        piece = CmdPiece();
        // The fixed name keeps this piece apart from TARGET until ComposeCmdLine renames both.
        piece.Name = id == kTargetBl ? "TARGET_BL" : record.CommandLineName;
        if (piece.Name.empty() || piece.Name == "NULL")
            return false;
        const std::string text = Text(id);
        bool given = true;
        if (record.Type == OPTION_TYPE_TEXT)
        {
            // Migrava refuses "/X=" with nothing after it: an empty text gives no piece.
            piece.Value = text;
            piece.HasValue = true;
            given = !text.empty();
        }
        else if (record.Type == OPTION_TYPE_CHOICE)
        {
            // The option holds a position in the table, and the piece carries that entry's Value.
            // Text without a number reads as 0, the first entry; -1 or a position equal to
            // ValueCount gives no piece.
            const int position = std::atoi(text.c_str());
            if (record.ValueTable == nullptr || position < 0 || position >= record.ValueCount)
                return false;
            piece.Value = record.ValueTable[position].Value;
            piece.HasValue = true;
        }
        else
            given = std::atoi(text.c_str()) != 0;

        switch (id)
        {
        case kRunImportRemotely:
            // The local system runs the import.
            given = !On(id);
            piece.Value = "Unix";
            piece.HasValue = true;
            break;
        case kTargetBl:
            if (piece.Value.empty() || strcasecmp(piece.Value.c_str(), "default") == 0)
                return false;
            targetBl = true;
            break;
        case kGenerateImportScripts:
            // Inverted: the piece is written when the option is off.
            given = !On(id);
            break;
        // This option and the DDL one cancel each other: with both on, neither piece is written.
        case kExportData:
            given = On(id) && !On(kGenerateDdl);
            break;
        case kGenerateDdl:
            given = On(id) && !On(kExportData);
            break;
        case kProjectFile:
            // An empty project writes no usable file: the program then reads none.
            given = !piece.Value.empty();
            // Replaced only after the test above, which needs the stored text.
            piece.Value = "migrava.xml";
            break;
        case kQueryText:
            // The piece names a file in place of the query text. The result of the type step
            // stands, so an empty text option still gives no piece.
            piece.Value = CombinePath(outputFolder, "migrava_wzd_select.sql");
            break;
        default:
            break;
        }
        piece.Password = !passwordVariable("/" + piece.Name).empty();
        return given;
    }

    IOptionExchange& m_exchange;
};

void Append(std::vector<CmdPiece>& pieces, const CmdPiece& piece)
{
    // Equality leaves out the Password flag. The same name with another value is kept as a second
    // piece.
    if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end())
        pieces.push_back(piece);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

std::string CmdPiece::DisplayText() const
{
    if (!HasValue)
        return "/" + Name;
    // Masking comes before the blank test, so the quotes do not reveal a blank inside a password.
    // Name X with value a b shows as /X="a b".
    const std::string shown = Password ? kPasswordMask : Value;
    return "/" + Name + "=" + (shown.find(' ') != std::string::npos ? Quoted(shown) : shown);
}

std::string CombinePath(const std::string& folder, const std::string& path)
{
    if (path.empty())
        return folder;
    if (path[0] == '/' || folder.empty())
        return path;
    std::string relative = path;
    if (relative.rfind("./", 0) == 0 || relative.rfind(".\\", 0) == 0)
        relative.erase(0, 2);
    return folder.back() == '/' ? folder + relative : folder + "/" + relative;
}

std::string ImportPasswordVariable(int targetIndex, const std::string& targetSection)
{
    switch (targetIndex)
    {
    case 7:
    case 14:
    case 16:
    case 17:
    case 18:
        return "PGPASSWORD";
    case 13:
        return "MYSQL_PWD";
    case 15:
        return "NZ_PASSWORD";
    default:
        break;
    }
    std::string section = targetSection;
    // The cast matters because toupper is undefined for negative char values. A section abc ends
    // up as MIGRAVA_ABC_PWD.
    for (char& c : section)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "MIGRAVA_" + section + "_PWD";
}

ComposedCommands ComposeCmdLine(IOptionExchange& exchange, const CmdLineContext& context)
{
    Composer composer(exchange);
    ComposedCommands result;
    // Needed before the walk, since the query text piece is placed in this folder.
    result.OutputFolder = CombinePath(context.WorkingFolder, composer.Text(kDir));

    std::vector<CmdPiece> pieces;
    std::string targetPassword, targetSection;
    bool targetPasswordSet = false;
    for (int id = kWzdFirstOptionId; id <= kWzdLastOptionId; ++id)
    {
        if (!exchange.IsOptionEnabled(id) || !exchange.IsOptionValid(id))
            continue;
        CmdPiece piece;
        if (!composer.Piece(id, result.OutputFolder, piece, result.TargetBl))
            continue;
        // The first TP piece wins. Its INI section is kept too, because the import's password
        // variable may be named after it.
        if (strcasecmp(piece.Name.c_str(), "TP") == 0 && !targetPasswordSet)
        {
            targetPassword = piece.Value;
            targetSection = CWzdOptionStore::Instance().Record(id).IniSection;
            targetPasswordSet = true;
        }
        Append(pieces, piece);
    }
    if (result.TargetBl)
    {
        // By name: values stay as they are.
        std::vector<CmdPiece> renamed;
        // Done after the walk, when it is known whether a TARGET_BL was given. Each piece is
        // renamed at most once, so the former TARGET_BL does not go on to become TARGET_DB.
        for (CmdPiece piece : pieces)
        {
            if (piece.Name == "DDL")
                continue;
            if (piece.Name == "TARGET")
                piece.Name = "TARGET_DB";
            else if (piece.Name == "TARGET_BL")
                piece.Name = "TARGET";
            renamed.push_back(piece);
        }
        pieces.swap(renamed);
    }
    CmdPiece ini;
    ini.Name = "INI";
    ini.Value = context.IniFile;
    ini.HasValue = true;
    Append(pieces, ini);

    ComposedRun& run = result.Export;
    MigravaInvocation invocation(QString::fromStdString(context.Program),
                                 QString::fromStdString(Quoted(context.Program)));
    for (const CmdPiece& piece : pieces)
    {
        // A piece goes in as a plain argument when it is no password or when addPassword returns
        // false.
        if (!piece.Password || !invocation.addPassword(QString::fromStdString("/" + piece.Name),
                                                       QString::fromStdString(piece.Value)))
            invocation.add(QString::fromStdString(piece.Argument()),
                           QString::fromStdString(piece.DisplayText()));
    }
    run.Args.push_back(context.Program);
    for (const QString& argument : invocation.arguments())
        run.Args.push_back(argument.toStdString());
    run.Display = invocation.echo().toStdString();
    for (const auto& variable : invocation.environment())
        run.Environment.emplace_back(variable.first.toStdString(), variable.second.toStdString());
    run.Folder = context.WorkingFolder;
    result.Pieces = std::move(pieces);

    // The import script of the system that runs it; this system is Unix.
    result.ImportRemote = composer.On(kRunImportRemotely);
    const std::string script = CombinePath(result.OutputFolder, "migrava_all.sh");
    // Started through sh, so the script file needs no execute permission.
    result.Import.Args = {"/bin/sh", script, "all"};
    result.Import.Display = Quoted(script);
    result.Import.Folder = result.OutputFolder;
    // The password reaches the script by environment; neither Args nor Display of the import holds
    // it.
    if (targetPasswordSet && !targetPassword.empty())
        result.Import.Environment.emplace_back(
            ImportPasswordVariable(std::atoi(composer.Text(kTarget).c_str()), targetSection), targetPassword);
    return result;
}
