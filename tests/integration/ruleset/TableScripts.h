// The source statements of fixture tables as a run gives them to the converter, and their
// conversion: shared by the rule-set tests.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DatabaseInfoXslt.h"
#include "RuleSetSupport.h"
#include "XMLDatabaseInfoBuilder.h"

namespace rs
{

// Turns fixture tables of a database session into the ordered source statements a conversion
// receives, converts them and tidies the output. SourceScripts gathers the tables as XML, gives
// that XML to the session's dependency run, then puts each kept table, its parts and its drop
// scripts through the session's script transformer, pairing each text with its object id.
// Converted hands these pairs to the converter one by one, and AsWritten clears the marks from a
// converted text. The session is shared state: the target and the drop options are set on it
// first, and the ids are resolved through it.
inline std::string Attr(xmlNode* node, const char* name)
{
    // xmlGetProp returns a copy that must be freed here. A missing attribute gives null, which
    // becomes an empty string, so callers can't tell it from an attribute that is present but
    // empty.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Dumps the node with its whole subtree at level 0 and with formatting off, so no indentation is
// added to the script text inside.
inline std::string NodeXml(xmlDoc* doc, xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, node, 0, 0);
    // The text is copied out by length before the buffer that owns it is freed.
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// A source statement and the id of its object (the converter's tr_id).
struct Statement
{
    std::string text;
    std::string id;
};

// The source statements of the fixture tables and their parts, in the order a fresh database
// takes them (drops, tables, keys, indexes, checks, comments, foreign keys), as the run gives them
// to the converter: the dependency run for the target (drop scripts on), then each kept object's
// script.
inline std::vector<Statement> SourceScripts(CODBCDatabaseSession* session, const std::string& target,
                                            const std::vector<std::pair<std::string, std::string>>& sets,
                                            const std::string& project = std::string())
{
    ::SetParam(session, "TARGET_DB", &target);
    const std::string on = "1";
    ::SetParam(session, "GENERATE_DROP_TABLE", &on);
    ::SetParam(session, "GENERATE_DROP_INDEX", &on);
    CXMLDatabaseInfoBuilder builder(session);
    std::string tables;
    // The tables of all sets land in one string in the order of the sets; a table that two sets
    // match would be in it twice.
    for (const auto& set : sets)
    {
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        EXPECT_EQ(0,
                  session->get_Objects(0, "", set.first.c_str(), set.second.c_str(), list.GetAddressOf(), 0));
        for (;;)
        {
            IMVDBPtr<IMVDBObjectInfo> table;
            // A nonzero status or an empty pointer ends the list, and so does a list that was
            // never filled, after the failed expectation above has been recorded.
            if (!list || list->get_Next(table.GetAddressOf()) != 0 || !table)
                break;
            std::string body;
            EXPECT_EQ(0, builder.GetTable(table.Get(), body, false));
            tables += body;
        }
    }
    // The project text goes in as markup without escaping, so it has to be well-formed content or
    // empty. The dependency run and the walk below use this same document, which keeps their ids
    // in step.
    const std::string document = "<ROOT><ProjectFile>" + project + "</ProjectFile><DatabaseInfo><Tables>" +
                                 tables + "</Tables></DatabaseInfo></ROOT>";
    EXPECT_EQ(0, session->MakeDepend(document.c_str(), -1));
    // The walk goes table by table, but the result is ordered by kind across all tables, so the
    // scripts are grouped by element name first.
    std::map<std::string, std::vector<Statement>> byKind;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "db.xml", "UTF-8", XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc)
        return {};
    // A node is left out only if its object's Exclude option is exactly "1". One without an id, or
    // with an id the session can't resolve, is kept; an id that is not a number makes std::stoi
    // throw.
    const auto excluded = [&](xmlNode* node)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        std::string exclude;
        const std::string id = Attr(node, "id");
        if (!id.empty() && session->get_ObjectId(std::stoi(id), object.GetAddressOf()) == 0 && object)
            ::GetOption<std::string>(object.Get(), "Exclude", &exclude);
        return exclude == "1";
    };
    const auto script = [&](xmlNode* node, const std::string& schema, const std::string& name)
    {
        std::shared_ptr<xml::XMLTransformer> transformer = session->GetSQLScriptTransformer();
        // The transformer comes from the session and serves node after node, so it is reset before
        // each input. For a part or a drop script, SCHEMA and OBJECT still name the table it
        // belongs to.
        transformer->Reset();
        EXPECT_TRUE(transformer->LoadInput(NodeXml(doc.get(), node), ""));
        transformer->SetTextParameter("SCHEMA", schema);
        transformer->SetTextParameter("OBJECT", name);
        EXPECT_TRUE(transformer->Transform({MakeDatabaseInfoExtension(session)}));
        return transformer->GetResult();
    };
    // The levels are root, DatabaseInfo, section, table. The ProjectFile element is passed over
    // because the condition of the section loop tests the name of its parent.
    for (xmlNode* info = xmlDocGetRootElement(doc.get())->children; info != nullptr; info = info->next)
        for (xmlNode* section = info->children;
             section != nullptr && xmlStrEqual(info->name, BAD_CAST "DatabaseInfo"); section = section->next)
            for (xmlNode* table = section->children; table != nullptr; table = table->next)
            {
                if (table->type != XML_ELEMENT_NODE || excluded(table))
                    continue;
                const std::string schema = Attr(table, "schema");
                const std::string name = Attr(table, "name");
                // The table's own script is kept even when empty, unlike the scripts of its parts.
                byKind["Table"].push_back({script(table, schema, name), Attr(table, "id")});
                for (xmlNode* part = table->children; part != nullptr; part = part->next)
                    if (part->type == XML_ELEMENT_NODE && xmlStrEqual(part->name, BAD_CAST "SqlScripts"))
                        for (xmlNode* s = part->children; s != nullptr; s = s->next)
                        {
                            if (s->type != XML_ELEMENT_NODE || excluded(s))
                                continue;
                            const std::string text = script(s, schema, name);
                            if (!text.empty())
                                byKind[reinterpret_cast<const char*>(s->name)].push_back(
                                    {text, Attr(s, "id")});
                        }
                // The drop scripts the dependency run added to the table's scripts in the session.
                IMVDBPtr<IMVDBObjectInfo> held;
                const std::string id = Attr(table, "id");
                if (id.empty() || session->get_ObjectId(std::stoi(id), held.GetAddressOf()) != 0 || !held)
                    continue;
                for (const int32_t child : *held->get_ChildObjects())
                {
                    IMVDBPtr<IMVDBObjectInfo> scripts;
                    if (session->get_ObjectId(child, scripts.GetAddressOf()) != 0 || !scripts)
                        continue;
                    std::string kind;
                    ::GetParam<IMVDBObjectInfo, std::string>(scripts.Get(), "XMLName", &kind);
                    if (kind != "SqlScripts")
                        continue;
                    for (const int32_t each : *scripts->get_ChildObjects())
                    {
                        IMVDBPtr<IMVDBObjectInfo> drop;
                        if (session->get_ObjectId(each, drop.GetAddressOf()) != 0 || !drop)
                            continue;
                        ::GetParam<IMVDBObjectInfo, std::string>(drop.Get(), "XMLName", &kind);
                        std::string body;
                        // The table's other scripts come from the document walk above; taking more
                        // than the two drop kinds here could list them twice.
                        if ((kind != "DropTable" && kind != "DropIndex") ||
                            builder.PlainObjectToXml(drop.Get(), body) != 0)
                            continue;
                        std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> one(
                            xmlReadMemory(body.data(), static_cast<int>(body.size()), "drop.xml", "UTF-8",
                                          XML_PARSE_NONET),
                            xmlFreeDoc);
                        if (!one)
                            continue;
                        const std::string text = script(xmlDocGetRootElement(one.get()), schema, name);
                        if (!text.empty())
                            byKind[kind].push_back({text, std::to_string(each)});
                    }
                }
            }
    std::vector<Statement> all;
    // Two tables A and B give Table A, Table B, then the primary keys of A and B, and so on, with
    // foreign keys last because they need the tables and keys they refer to. A kind not named here
    // is gathered but not returned.
    for (const char* kind : {"DropTable", "Table", "PrimaryKey", "UniqueConstraint", "DropIndex", "Index",
                             "CheckConstraint", "Comment", "ForeignKey"})
        for (const Statement& statement : byKind[kind])
            all.push_back(statement);
    return all;
}

// A converted text as a run writes it for PostgreSQL or MySQL: the statement marks become the
// run's ";", then the object loop's and the DDL step's left-over marks are removed.
inline std::string AsWritten(std::string text)
{
    const auto replace = [&text](const std::string& from, const std::string& to)
    {
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text can't loop forever.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace(";--MigravaSD", ";");
    // The mark with the comma has to go first: "a, --MigravaComment" becomes "a", whereas removing
    // the bare mark first would leave "a, ".
    for (const char* mark : {", --MigravaComment", "--MigravaComment", "--MigravaSD"})
        replace(mark, "");
    return text;
}

// The converted script of all statements, each converted as its object (tr_id); a failed
// conversion is the test's failure.
inline std::string Converted(IMVDBSQLConverter2* converter, const std::vector<Statement>& statements)
{
    std::string script;
    for (const Statement& statement : statements)
    {
        converter->TranslatorAddParameter("tr_id", statement.id.c_str(), nullptr);
        const std::string text = rs::Convert(converter, statement.text);
        // A failure is looked for in the returned text itself. The expectation doesn't stop the
        // loop, so the remaining statements are still converted and the failed text stays in the
        // script.
        EXPECT_EQ(std::string::npos, text.find("Convert failed")) << statement.text << "\n" << text;
        script += text;
    }
    return script;
}

} // namespace rs
