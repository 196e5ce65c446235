// Shared pieces of the converter tests: a folder laid out as an installation of the converter
// (its library, the parser and translator beside it, the Common grammar and test rules) and small
// readers of the converter's results.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBSQLConverter.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace ct
{

const DB_VERSION_INFO kCommon(36, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
const DB_VERSION_INFO kPostgres(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1);
const DB_VERSION_INFO kOracle(1, -1, 10, 2, -1, -1, 36, -1, -1, -1, -1, -1);
const DB_VERSION_INFO kMySql(4, -1, 10, 11, -1, -1, 36, -1, -1, -1, -1, -1);

constexpr const char* kXsltOpen =
    "<xslt:stylesheet version=\"1.0\" xmlns:xslt=\"http://www.w3.org/1999/XSL/Transform\">";
constexpr const char* kIdentity =
    "<xslt:template match=\"@*|node()\"><xslt:copy><xslt:apply-templates select=\"@*|node()\"/></xslt:copy>"
    "</xslt:template>";

inline std::string Stylesheet(const std::string& body)
{
    return std::string(kXsltOpen) + body + "</xslt:stylesheet>";
}

inline void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A folder laid out as an installation of the converter: its own copy of the library (a separate
// module for dlopen), the parser and translator beside it (unless left out), the Common grammar with the
// shipped PostgreSQL and MySQL ones, and the test rules.
class Installation
{
public:
    // ownTranslator: a copy of the translator, a module of its own that reads this folder's rules;
    // commonGrammar: a grammar folder that serves as Common, with a copy of the parser that reads it;
    // productGrammars: the shipped PostgreSQL and MySQL grammars beside Common.
    explicit Installation(bool translator = true, bool parser = true, bool initOptions = true,
                          bool ownTranslator = false, const fs::path& commonGrammar = fs::path(),
                          bool productGrammars = true)
    {
        m_root = m_folder.Path();
        const fs::path bin = MV_BIN_DIR;
        fs::copy_file(bin / "MVDBSQLConverter.so", m_root / "MVDBSQLConverter.so");
        if (ownTranslator)
            fs::copy_file(bin / "MVDBSQLTranslator.so", m_root / "MVDBSQLTranslator.so");
        else if (translator)
            fs::create_symlink(bin / "MVDBSQLTranslator.so", m_root / "MVDBSQLTranslator.so");
        if (!commonGrammar.empty())
            fs::copy_file(bin / "MVParser.so", m_root / "MVParser.so");
        else if (parser)
            fs::create_symlink(bin / "MVParser.so", m_root / "MVParser.so");
        fs::create_directories(m_root / "Grammar");
        fs::create_directory_symlink(commonGrammar.empty() ? bin / "Grammar" / "Common" : commonGrammar,
                                     m_root / "Grammar" / "Common");
        // The shipped product grammars too, so that a PostgreSQL or MySQL source parses with its own.
        if (commonGrammar.empty() && productGrammars)
            for (const char* product : {"PostgreSQL", "MySQL"})
                fs::create_directory_symlink(bin / "Grammar" / product, m_root / "Grammar" / product);
        const fs::path rules = m_root / "rules";
        Write(rules / ".dat" / "rules.dat",
              "<XSLTMap><Stage>"
              "<XSLT id=\"1\" type=\"Precompiled\" name=\"IDENTITY\" path=\"identity.crs\"/>"
              "<XSLT id=\"2\" type=\"Precompiled\" name=\"KEYWORDS\" path=\"keywords.crs\"/>"
              "<XSLT id=\"3\" type=\"Precompiled\" name=\"HALT\" path=\"halt.crs\"/>"
              "</Stage></XSLTMap>");
        Write(rules / ".Precompiled" / "identity.crs", Stylesheet(kIdentity));
        Write(rules / ".Precompiled" / "LostSpace.crs", Stylesheet(kIdentity));
        Write(rules / ".Precompiled" / "CommentKeeperPrepare.crs", Stylesheet(kIdentity));
        if (initOptions)
            Write(rules / ".Precompiled" / "Init_Options.crs", Stylesheet(kIdentity));
        // Key words upper-cased.
        Write(rules / ".Precompiled" / "keywords.crs",
              Stylesheet(std::string(kIdentity) +
                         "<xslt:template match=\"text()\"><xslt:variable name=\"u\" select=\"translate(., "
                         "'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')\"/><xslt:choose>"
                         "<xslt:when test=\"$u = 'SELECT' or $u = 'FROM' or $u = 'WHERE'\"><xslt:value-of "
                         "select=\"$u\"/></xslt:when>"
                         "<xslt:otherwise><xslt:value-of select=\".\"/></xslt:otherwise></xslt:choose>"
                         "</xslt:template>"));
        Write(rules / ".Precompiled" / "halt.crs",
              Stylesheet(std::string(kIdentity) +
                         "<xslt:template match=\"text()[. = 'stop']\"><xslt:message terminate=\"yes\">"
                         "stopped</xslt:message></xslt:template>"));
        m_library = dlopen((m_root / "MVDBSQLConverter.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_library != nullptr)
            m_factory = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(m_library, "MVDBLIBCreateInstance"));
    }

    const fs::path& Root() const { return m_root; }

    int Create(const char* id, void** out)
    {
        IMVDBErrorInfo* error = nullptr;
        return m_factory != nullptr ? m_factory(id, out, &error) : -100;
    }

    IMVDBPtr<IMVDBSQLConverter2> Converter()
    {
        IMVDBPtr<IMVDBSQLConverter2> converter;
        Create("IDIMVDBSQLConverter2", converter.GetVoidAddressOf());
        return converter;
    }

private:
    MvTest::CTempFolder m_folder{"mvconverter."};
    fs::path m_root;
    void* m_library = nullptr;
    MVDBLIBCreateInstanceFn m_factory = nullptr;
};

inline IMVDBPtr<IMVDBDatabaseInfo2> Info(const DB_VERSION_INFO& version)
{
    return IMVDBPtr<IMVDBDatabaseInfo2>(new CMVDBDatabaseInfo(version));
}

inline std::string LastError(IMVDBSQLConverter2* converter, int* code = nullptr,
                             MVDBErrorDetailList* nested = nullptr)
{
    IMVDBPtr<IMVDBErrorInfo> error;
    converter->get_LastError(error.GetAddressOf());
    if (!error)
        return "(none)";
    char text[2048] = {0};
    unsigned length = 0;
    error->get_Description(text, sizeof text, &length);
    if (code != nullptr)
        error->get_Code(code);
    MVDBErrorDetailList* list = nullptr;
    if (nested != nullptr && error->get_List(&list) == 0)
        *nested = *list;
    return text;
}

inline std::string TargetText(IMVDBSQLConverter2* converter)
{
    unsigned length = 0;
    converter->get_TargetQuery(nullptr, 0, &length);
    std::string text(length + 1, 'x');
    converter->get_TargetQuery(&text[0], length + 1, &length);
    text.resize(length);
    return text;
}

} // namespace ct
