// Rule functions that reach beyond one translation: a nested conversion of a sub-tree on a thread
// of its own, connecting the source session, colouring maps, re-deriving the DBMS descriptors,
// the ODBC driver information, the options schema's records and the catalog's table columns.
#include <cstdlib>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "DbmsCatalog.h"
#include "DbmsNames.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBSQLTranslator.h"
#include "MVDBOptionAccess.h"
#include "MVDBResources.h"
#include "MVEException.h"
#include "MVEThread.h"
#include "OptionRecordList.h"
#include "RuleFiles.h"
#include "RuleParsing.h"
#include "RuleServiceBodies.h"
#include "XMLDatabaseInfoBuilder.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// What the nested conversion's thread gets and gives back.
struct TranslatorThreadParam
{
    // Shared by address between Convert and its worker thread. The caller fills every field but
    // result before the thread starts, and reads result after the wait for it has ended. The block
    // lives on the caller's stack, so it must outlast the thread.
    std::string sourceName;
    std::string targetName;
    std::string initText;
    std::string queryName;
    std::string outputFolder;
    bool developmentMode = false;
    std::string libraryFolder;
    // Passed as text, not as a node, so the worker parses a document of its own and never touches
    // the caller's tree.
    std::string xml; // the sub-tree to translate
    // Set as the worker's last step, so it stays empty whenever an earlier step fails; that is the
    // one failure signal Convert gets from the translation.
    std::shared_ptr<xmlDoc> result;
};

// Thread body of Convert: parses the sub-tree, loads a fresh translator, gives it source and
// target descriptors and runs it. Each failed step simply returns, leaving block->result empty, so
// no error text reaches the caller.
void TranslatorThreadFunc(Mve::MVThreadArgs* args)
{
    MV_PROFILE_SCOPE("CMigravaDatabaseInfo::TranslatorThreadFunc");
    auto* block = static_cast<TranslatorThreadParam*>(args->userData);
    std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(block->xml);
    if (!document)
        return;
    IMVDBPtr<IMVDBSQLTranslator> translator;
    IMVDBErrorInfo* error = nullptr;
    const std::string library = block->libraryFolder + "/MVDBSQLTranslator.dll";
    const int loaded = CreateLibraryInstance(library.c_str(), IMVDBSQLTranslator::GetIDI(),
                                             translator.GetVoidAddressOf(), &error);
    // The error object is released here even though its text is not used; the decision below rests
    // on the return code and the pointer.
    if (error != nullptr)
        error->Release();
    if (loaded < 0 || !translator)
        return;
    // The descriptors are built afresh from the DBMS names, so the nested run does not share the
    // caller's database info objects.
    IMVDBPtr<CMVDBDatabaseInfo> source(
        new CMVDBDatabaseInfo(FindDbmsByName(block->sourceName.c_str()).version));
    IMVDBPtr<CMVDBDatabaseInfo> target(
        new CMVDBDatabaseInfo(FindDbmsByName(block->targetName.c_str()).version));
    // The short-circuit keeps the order: source, then target, then Init, and a negative code from
    // one stops those after it.
    if (translator->set_SourceDatabaseInfo(source.Get()) < 0 ||
        translator->set_TargetDatabaseInfo(target.Get()) < 0 || translator->Init(block->initText.c_str()) < 0)
        return;
    IMVDBPtr<IMVDBSQLTranslatorInfo> settings;
    if (translator->QueryInterface(IMVDBSQLTranslatorInfo::GetIDI(), settings.GetVoidAddressOf()) < 0 ||
        !settings)
        return;
    // In development mode the nested run gets the caller's query name, starts at stage 0 and
    // writes to the Internal folder below the caller's output folder; with "out" as that folder,
    // it uses "out/Internal".
    if (block->developmentMode)
    {
        settings->set_TranslatorDevelopmentMode(1);
        settings->set_TranslatorStartStageNumber(0);
        settings->set_QueryName(block->queryName.c_str());
        settings->set_OutputFolder((block->outputFolder + "/Internal").c_str());
    }
    MVDBXmlDocument tree;
    // A tree without a root element counts as a failure too, so a result that is set has a root.
    if (translator->set_SourceSQLTree(document) < 0 || translator->Translate(nullptr, nullptr) < 0 ||
        translator->get_TargetSQLTree(&tree) < 0 || !tree || xmlDocGetRootElement(tree.get()) == nullptr)
        return;
    block->result = tree;
}

// The first element of a node set in document order (a document stands for its root).
xmlNode* FirstElement(const disp::NodeSet& set)
{
    // An empty node list with a document still yields that document's root; without a document
    // there is nothing to convert and the answer is null.
    if (set.Nodes.empty())
        return set.Document ? xmlDocGetRootElement(set.Document.get()) : nullptr;
    for (xmlNode* node : set.Nodes)
    {
        // A document node ends the search with its root element. Text, comment and attribute nodes
        // are passed over, so a set of a text node followed by an element gives the element.
        if (node->type == XML_DOCUMENT_NODE)
            return xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(node));
        if (node->type == XML_ELEMENT_NODE)
            return node;
    }
    return nullptr;
}

// Serializes the node and its descendants without added indentation, so no white space is
// introduced into the text that the worker parses again.
std::string NodeText(xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    // The text is copied out by length before the buffer is freed, since the content pointer dies
    // with the buffer.
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// Asks the database info for its session interface. The pointer comes back empty for a null info
// or one that has no such interface, so callers test it before use.
IMVDBPtr<IMVDBDatabaseSession> SessionOf(IMVDBDatabaseInfo2* info)
{
    IMVDBPtr<IMVDBDatabaseSession> session;
    if (info != nullptr)
        info->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
    return session;
}

} // namespace

// Registers the rule bodies under the names that rules call. The lambdas hold references to info,
// its helper and state, so these must outlive the map. Bodies wrapped in text return a string; the
// others fill out themselves and return a status code.
void AddNestedConversionBodies(CMigravaDatabaseInfo& info, RuleServiceState& state, RuleBodyMap& bodies)
{
    CDatabaseInfoHelper& helper = info.m_dbHelper;
    const auto text = &TextBody;

    // Takes source DBMS name, target DBMS name and a node set, and returns the translated
    // document. It answers with an empty node set when there is no element to convert or the
    // nested run fails, and the status is kOk in both cases.
    bodies["Convert"] = [&info](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::Convert");
        out = Variant::FromNodes({});
        xmlNode* first = FirstElement(a[2].Nodes);
        if (first == nullptr)
            return disp::kOk;
        TranslatorThreadParam block;
        block.sourceName = a[0].Text;
        block.targetName = a[1].Text;
        block.queryName = info.m_queryName;
        block.outputFolder = info.m_outputFolder;
        block.developmentMode = info.m_developmentMode;
        block.libraryFolder = GetRuleHostFolder();
        block.xml = NodeText(first);

        // The nested translator starts by clearing the local variables: the caller's come back.
        VariableMaps& maps = Variables();
        // The copies are taken before the thread starts and moved back after it has ended, so the
        // rules that run after this call see their own local variables again, whatever the nested
        // run stored.
        std::unordered_map<std::string, std::string> local;
        std::unordered_map<std::string, HeldNodes> localXml;
        std::unordered_map<std::string, std::string> localXmlFiles;
        {
            // The lock covers just the copying. It is released before the thread runs, because the
            // nested translator works on the same maps while this thread waits for it.
            std::lock_guard<std::mutex> lock(maps.lock);
            local = maps.local;
            localXml = maps.localXml;
            localXmlFiles = maps.localXmlFiles;
        }
        try
        {
            Mve::MVThread thread(&TranslatorThreadFunc, &block);
            thread.Start();
            thread.Terminate(); // no stop request: waits for the translation to end
        }
        catch (Mve::MVException* error)
        {
            // The exception arrives by pointer, so the handler owns it and deletes it. Swallowing
            // it here lets the code go on to restore the variables; out then keeps its empty node
            // set.
            delete error;
        }
        {
            std::lock_guard<std::mutex> lock(maps.lock);
            maps.local = std::move(local);
            maps.localXml = std::move(localXml);
            maps.localXmlFiles = std::move(localXmlFiles);
        }
        if (block.result)
            out = Variant::FromDocument(block.result);
        return disp::kOk;
    };

    // Takes data source, user and password, connects the source session and returns the database
    // description as XML. Failures come back in a ConnectionError element, not as a status code,
    // so the calling rule has to look at the root element.
    bodies["Connect"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::Connect");
            IMVDBPtr<IMVDBDatabaseSession> session = SessionOf(helper.GetDbInfoSource());
            if (!session)
                return std::string("<ConnectionError><Errors><ErrorInfo Description=\"No session\" />"
                                   "</Errors></ConnectionError>");
            // The connection settings must be in place before Connect is called below.
            session->SetDataSourceName(a[0].Text.c_str());
            session->SetUserName(a[1].Text.c_str());
            session->SetPassword(a[2].Text.c_str());
            std::string result;
            std::string errors;
            CXMLDatabaseInfoBuilder builder;
            builder.SetDatabaseSession(session.Get());
            // Any non-zero code counts as a failed connection, positive ones included. Nothing is
            // built then, so result stays empty and the answer holds errors alone.
            if (session->Connect() != 0)
            {
                builder.AddError("", "");
                errors = builder.get_Errors();
                // Without this fallback an empty error list would skip the wrapping below, and a
                // failed connection would return an empty string instead of a ConnectionError.
                if (errors.empty())
                    errors = "<ErrorInfo Description=\"Unknown error\" />";
            }
            else
            {
                builder.Build(0x1DBFF, true);
                result = builder.get_Xml();
                errors = builder.get_Errors();
            }
            // A build that connected but reported errors keeps what it produced: the description
            // is placed inside ConnectionError, ahead of the Errors element.
            if (!errors.empty())
                result = "<ConnectionError>" + result + "<Errors>" + errors + "</Errors></ConnectionError>";
            return result;
        });
    // Runs the same parse as getBlockMap; the option "-cl" here against "-cb" there is the whole
    // difference between the two.
    bodies["getColorMap"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::getColorMap");
            std::string out;
            ParseForColoring(a[0].Text, a[1].Text, "-cl", out);
            return out;
        });
    bodies["getBlockMap"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::getBlockMap");
            std::string out;
            ParseForColoring(a[0].Text, a[1].Text, "-cb", out);
            return out;
        });
    // Derives the source descriptor again from the SOURCE parameter, stores it in the session and
    // makes the session's own database info the helper's source. The result is 0 whether or not a
    // session was found.
    bodies["UpdateSourceDatabaseFull"] = [&helper](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::UpdateSourceDatabaseFull");
        out = Variant::FromDouble(0);
        IMVDBDatabaseInfo2* source = helper.GetDbInfoSource();
        IMVDBPtr<IMVDBDatabaseSession> session = SessionOf(source);
        if (!session)
            return disp::kOk;
        int32_t code = 0;
        GetParam<IMVDBDatabaseInfo2, int32_t>(source, "SOURCE", &code);
        DB_VERSION_INFO version;
        MakeDbmsVersionFromCode(code, "", version);
        // The session gets its version before its info is handed to the helper, so later rules do
        // not find the old descriptor there.
        session->set_DbmsVersion(&version);
        IMVDBPtr<IMVDBDatabaseInfo2> sessionInfo;
        if (session->QueryInterface(IMVDBDatabaseInfo2::GetIDI(), sessionInfo.GetVoidAddressOf()) >= 0 &&
            sessionInfo)
            helper.set_SourceDatabaseInfo(sessionInfo.Get());
        return disp::kOk;
    };
    // Rebuilds the target from the TARGET code and TARGET_VERSION text, both kept on the source
    // info. Without a source nothing changes, and the result is 0 either way.
    bodies["UpdateDestDatabaseFull"] = [&helper](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::UpdateDestDatabaseFull");
        out = Variant::FromDouble(0);
        IMVDBDatabaseInfo2* source = helper.GetDbInfoSource();
        if (source == nullptr)
            return disp::kOk;
        int32_t code = 0;
        GetStrParam<IMVDBDatabaseInfo2, int32_t>(source, "TARGET", &code);
        std::string versionText;
        GetParam<IMVDBDatabaseInfo2, std::string>(source, "TARGET_VERSION", &versionText);
        DB_VERSION_INFO version;
        MakeDbmsVersionFromCode(code, versionText.c_str(), version);
        // The same descriptor goes to the source's TargetDB parameter and into the new target
        // info, which keeps the two in agreement.
        SetParam<IMVDBDatabaseInfo2, DB_VERSION_INFO>(source, "TargetDB", &version);
        IMVDBPtr<CMVDBDatabaseInfo> target(new CMVDBDatabaseInfo(version));
        helper.set_TargetDatabaseInfo(target.Get());
        return disp::kOk;
    };
    // Fetches the driver information on first use. The flag is set only by a successful call, so a
    // failed attempt or a missing session is tried again on the next request, while a loaded list
    // is kept.
    auto loadOdbcInfo = [&helper, &state]()
    {
        if (state.odbcInfoLoaded)
            return;
        IMVDBPtr<IMVDBDatabaseSession> session = SessionOf(helper.GetDbInfoSource());
        if (session)
            state.odbcInfoLoaded = session->GetODBCInfo(state.odbcInfo) >= 0;
    };
    // Reads one half of an entry from a flat list of pairs: a[0] is the entry, counted from 0, and
    // a[1] picks its first (0) or second (1) string.
    bodies["getODBCInfo"] = text(
        [&state, loadOdbcInfo](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::getODBCInfo");
            loadOdbcInfo();
            // Entry 3 with part 1 gives 3 * 2 + 1 = 7, the last string of a list of eight.
            const double index = a[0].Double * 2.0 + a[1].Double;
            // The range is checked while the index is still a double. Writing the test as !(index
            // >= 0) also rejects NaN, which the conversion to size_t could not handle.
            if (!state.odbcInfoLoaded || !(index >= 0) || index >= static_cast<double>(state.odbcInfo.size()))
                return std::string();
            return state.odbcInfo[static_cast<size_t>(index)];
        });
    // Counts pairs, not strings: eight strings give 4, so valid entries for getODBCInfo run from 0
    // to 3. An unloaded list counts as 0.
    bodies["getODBCInfoCount"] = [&state, loadOdbcInfo](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::getODBCInfoCount");
        loadOdbcInfo();
        out =
            Variant::FromDouble(state.odbcInfoLoaded ? static_cast<double>(state.odbcInfo.size() / 2) : 0.0);
        return disp::kOk;
    };
    // Applies the option records to the source session when it offers an option set; without one
    // the call does nothing, and the result is 0 in both cases.
    bodies["InitOptionModel"] = [&helper](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::InitOptionModel");
        IMVDBPtr<IMVDBDatabaseSession> session = SessionOf(helper.GetDbInfoSource());
        IMVDBPtr<IMVDBOptionSet> options;
        if (session && session->QueryInterface(IMVDBOptionSet::GetIDI(), options.GetVoidAddressOf()) >= 0 &&
            options)
            OptionRecordList::ApplyTo(options.Get());
        out = Variant::FromDouble(0);
        return disp::kOk;
    };
    // Forwards to the GetTableColumns function of the same object, with a[0] as the session's
    // catalog for the duration of the call. The result, status code and error text are those of
    // the forwarded call.
    bodies["GetCatTableColumns"] = [&info, &helper](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetCatTableColumns");
        // The table-column function of this object, by name.
        std::vector<int> ids;
        if (info.Dispatch()->GetIDsOfNames({"GetTableColumns"}, ids) != disp::kOk)
            return disp::kOk;
        disp::DispParams params;
        // The later argument goes first, as in IDispatch calls, where the argument array runs from
        // last to first.
        params.Arguments = {a[2], a[1]};
        disp::ExcepInfo exception;
        IMVDBPtr<IMVDBDatabaseSession> session;
        // An empty catalog name leaves session empty as well, so neither the switch nor the reset
        // below takes place.
        if (!a[0].Text.empty())
        {
            session = SessionOf(helper.GetDbInfoSource());
            if (session)
                session->SetCurCatalog(a[0].Text.c_str());
        }
        const int code = info.Dispatch()->Invoke(ids[0], &params, &out, &exception, nullptr);
        // The reset comes right after the call and before its code is looked at, so a failed call
        // does not leave the session on the other catalog. It sets an empty name; the earlier one
        // is not saved.
        if (session)
            session->SetCurCatalog("");
        if (code < 0)
            disp::SetErrorInfo(exception.Source, exception.Description);
        return code;
    };
}
