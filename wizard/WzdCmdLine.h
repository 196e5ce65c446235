// The console program's command from the wizard's options: one argument per option piece, a
// display text with passwords masked, the passwords as environment variables, and the import run.
#pragma once

#include <string>
#include <utility>
#include <vector>

class IOptionExchange;

// "/NAME" or "/NAME=value" as one argument.
struct CmdPiece
{
    std::string Name;
    std::string Value;
    bool HasValue = false;
    bool Password = false;

    bool operator==(const CmdPiece& other) const
    {
        return Name == other.Name && Value == other.Value && HasValue == other.HasValue;
    }
    std::string Argument() const { return "/" + Name + (HasValue ? "=" + Value : std::string()); }
    // The display form: a value with a blank in double quotes, a password as the mask.
    std::string DisplayText() const;
};

// One run: the argument vector (program first), its display, folder and the child's extra
// environment.
struct ComposedRun
{
    std::vector<std::string> Args;
    std::string Display;
    std::string Folder;
    std::vector<std::pair<std::string, std::string>> Environment;
};

struct ComposedCommands
{
    std::vector<CmdPiece> Pieces; // the export's pieces in order, INI last
    ComposedRun Export;
    ComposedRun Import;
    std::string OutputFolder;
    bool TargetBl = false;
    bool ImportRemote = false; // the import script runs on another system: nothing to start here
};

struct CmdLineContext
{
    std::string Program;       // the console program's path
    std::string WorkingFolder; // where it starts (the project folder)
    std::string IniFile;       // the wizard's INI file
};

// Every enabled and valid option from 0 to 512, in order.
ComposedCommands ComposeCmdLine(IOptionExchange& exchange, const CmdLineContext& context);
// The folder combined with a path (an absolute path stays as it is).
std::string CombinePath(const std::string& folder, const std::string& path);
// The variable the import script reads the target password from, by target type index.
std::string ImportPasswordVariable(int targetIndex, const std::string& targetSection);
