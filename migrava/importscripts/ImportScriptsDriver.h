// The per-object import scripts of a run, as the object writer asks for them.
#pragma once

#include <functional>
#include <string>

#include "ImportScripts.h"
#include "ObjectWriter.h"

class Migrava;

class ImportScriptFrame : public ObjectScriptFrame
{
public:
    explicit ImportScriptFrame(Migrava& run);
    std::string GetHeaderCommandsForSQLfiles() override;
    int CreateCmdFileForDatabaseObject(const std::string& baseName, int kind) override;
    int CreateBourneShellScriptForDatabaseObject(const std::string& baseName, int kind) override;

    // The header commands of generated SQL files (the DDL generator's); none when unset.
    void SetHeaderCommands(std::function<std::string()> commands) { m_headerCommands = std::move(commands); }
    // The object name an echo line shows for a file base name and kind; the base name when unset.
    void SetObjectName(std::function<std::string(const std::string&, int)> name)
    {
        m_objectName = std::move(name);
    }

private:
    int Write(const std::string& baseName, int kind, ScriptForm form);

    Migrava& m_run;
    std::function<std::string()> m_headerCommands;
    std::function<std::string(const std::string&, int)> m_objectName;
};
