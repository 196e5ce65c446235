// The rules' queries on the source database, identifiers split into parse-tree parts, and objects
// the rules create.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>

#include "CMigravaDatabaseInfo.h"
#include "IMVDBDatabaseSession.h"
#include "RuleFiles.h"
#include "DatabaseInfoVariables.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"

namespace
{

using disp::Variant;
using Arguments = std::vector<Variant>;

// Serves both as the text given to rules and as the failure mark that the identifier bodies
// compare with.
constexpr const char* kErrorText = "<Error/>";

// The word is passed for both parts of the key. The maps are reached through Variables() and not
// owned by this object, hence the lock.
void SetReservedLocal(const char* word, const std::string& path)
{
    VariableMaps& maps = Variables();
    std::lock_guard<std::mutex> lock(maps.lock);
    maps.local[MakeVariableKey(word, word)] = path;
}

} // namespace

// The helper lambdas are captured by value because they are locals of this method, while the
// bodies live on in the map. They hold this object's pointer, so it must outlive the map.
void CMigravaDatabaseInfo::AddQueryBodies(std::map<std::string, Body>& bodies)
{
    // The answer of a query: one Row element per row, "<Error/>" when it failed (not kept then).
    auto execute = [this](const std::string& query)
    {
        std::string answer;
        IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
        // An empty answer counts as a failure too, so the rules get at least one element to look
        // at.
        if (source == nullptr || source->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0 ||
            answer.empty())
            answer = kErrorText;
        return answer;
    };
    // The split parts as a qualified_sql_identifier fragment, or "<Error/>".
    auto split = [this](const std::string& kindName, const std::string& identifier)
    {
        std::string result = kErrorText;
        IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
        // Without a source there is no normalizer either, so one test below covers both cases.
        CNormalizeName* normalizer = source != nullptr ? source->get_NormalizeName() : nullptr;
        if (normalizer == nullptr)
            return result;
        try
        {
            std::vector<std::string> parts;
            std::vector<int> kinds;
            normalizer->SplitIdentifier(MVDBIdentifierStringToType(kindName.c_str()), identifier,
                                        IdentifierInfoOf(source), parts, kinds);
            // One to three parts are accepted; none, or four and more, give the error text.
            if (parts.empty() || parts.size() > 3)
                return result;
            // The builder takes exactly three name and kind pairs, so missing ones are filled up.
            // Two parts a and b become a and b with their kinds, then an empty name with kind -1.
            parts.resize(3);
            kinds.resize(3, -1);
            const std::string xml = CNormalizeName::BuildXMLQualifiedIdentifier(parts[0], kinds[0], parts[1],
                                                                                kinds[1], parts[2], kinds[2]);
            if (!xml.empty())
                result = xml;
        }
        catch (...)
        {
            // An exception from the splitting ends here as the error text and does not reach the
            // rule.
            result = kErrorText;
        }
        return result;
    };
    // File mode: a file of this object's own, replaced by each answer.
    auto fileOf = [this](std::string& path, const char* stem)
    {
        // The name is made once and kept in the member passed by reference, so later calls write
        // to the same file. The callers treat an empty path as a failed write.
        if (path.empty())
            path = MakeTempFileName(GetParsedObjectsFolder("ParsedObjects"), std::string(stem) + ".xml");
        return path;
    };

    bodies["ExecuteQuery"] = [this, execute](Arguments& a, Variant& out)
    {
        const std::string answer = execute(a[0].Text);
        LogTraceF("\nTranslator> ExecuteQuery, %d symbols nodeset", static_cast<int>(answer.size()));
        out = NodeSetOfText(answer);
        return disp::kOk;
    };
    // One table's rows of a query that reads many tables at once (run once for the session).
    bodies["ExecuteTableQuery"] = [this](Arguments& a, Variant& out)
    {
        std::string answer;
        IMVDBPtr<IMVDBDatabaseSession> session;
        // The session stays empty when there is no source or the source does not offer this
        // interface; the test below turns both into the error text.
        if (IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource())
            source->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
        if (!session || session->ExecuteTableQueryCached(a[0].Text.c_str(), a[1].Text.c_str(), answer) < 0 ||
            answer.empty())
            answer = kErrorText;
        LogTraceF("\nTranslator> ExecuteTableQuery, %d symbols nodeset", static_cast<int>(answer.size()));
        out = NodeSetOfText(answer);
        return disp::kOk;
    };
    // The answer goes back as nodes when optimizing by performance. Otherwise it is written to a
    // file, whose path is put in the local variable "ExecuteQuery", and a fixed reply is returned.
    bodies["ExecuteQueryEx"] = [this, execute, fileOf](Arguments& a, Variant& out)
    {
        const std::string answer = execute(a[0].Text);
        if (m_optimizeByPerformance)
        {
            LogTraceF("\nTranslator> ExecuteQuery, %d symbols nodeset", static_cast<int>(answer.size()));
            out = NodeSetOfText(answer);
            return disp::kOk;
        }
        // A failed query takes this way as well: its error text is written to the file like any
        // other answer.
        const std::string path = fileOf(m_executeQueryFile, "_ExecuteQuery");
        if (path.empty() || !WriteWholeFile(path, answer))
        {
            LogTraceF("\nTranslator> ExecuteQuery file [%s] NOT WRITTEN", path.c_str());
            out = Variant::FromDocument(m_errorReply);
            return disp::kOk;
        }
        // Set only after the write succeeded, so a failed write does not change the variable.
        SetReservedLocal("ExecuteQuery", path);
        out = Variant::FromDocument(m_useExternalXmlReply);
        return disp::kOk;
    };
    bodies["SplitIdentifier"] = [this, split](Arguments& a, Variant& out)
    {
        const std::string result = split(a[0].Text, a[1].Text);
        // The error text is not parsed into a new document; the one error reply of this object is
        // returned in its place.
        if (result == kErrorText)
        {
            out = Variant::FromDocument(m_errorReply);
            return disp::kOk;
        }
        out = NodeSetOfText(result);
        LogTraceF("\nTranslator> SplitIdentifier, %d symbols nodeset", static_cast<int>(result.size()));
        return disp::kOk;
    };
    // Works in the two modes of ExecuteQueryEx, but a failed split is answered before the mode is
    // looked at, so its error text does not replace the file of an earlier split.
    bodies["SplitIdentifierEx"] = [this, split, fileOf](Arguments& a, Variant& out)
    {
        const std::string result = split(a[0].Text, a[1].Text);
        if (result == kErrorText)
        {
            out = Variant::FromDocument(m_errorReply);
            return disp::kOk;
        }
        if (m_optimizeByPerformance)
        {
            out = NodeSetOfText(result);
            LogTraceF("\nTranslator> SplitIdentifier, %d symbols nodeset", static_cast<int>(result.size()));
            return disp::kOk;
        }
        // A file member of its own, so that a split does not overwrite the rows of the last
        // ExecuteQueryEx.
        const std::string path = fileOf(m_splitIdentifierFile, "_SplitIdentifier");
        if (path.empty() || !WriteWholeFile(path, result))
        {
            LogTraceF("\nTranslator> SplitIdentifier file [%s] NOT WRITTEN", path.c_str());
            out = Variant::FromDocument(m_errorReply);
            return disp::kOk;
        }
        SetReservedLocal("SplitIdentifier", path);
        out = Variant::FromDocument(m_useExternalXmlReply);
        return disp::kOk;
    };
    bodies["CreateObject"] = [this](Arguments& a, Variant& out)
    {
        IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
        // Without a source the id is 0. The call itself still succeeds, so a rule has to look at
        // the number.
        const int id = source != nullptr
                           ? source->CreateObject(a[0].Text.c_str(), a[1].Text.c_str(), a[2].Text.c_str(), 1)
                           : 0;
        out = Variant::FromDouble(static_cast<double>(id));
        return disp::kOk;
    };
}
