// The "urn:DatabaseInfo" bodies of the text, date, number-base, parameter-renaming, script-text
// and COBOL layout functions.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "CMigravaDatabaseInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectKinds.h"
#include "RuleFiles.h"
#include "RuleServiceBodies.h"
#include "RuleTextOperations.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// One pair of registries serves both renaming functions: ReplaceCOBOLParameters uses forward
// alone, ReplaceXMLParameters uses both.
struct ParameterRegistries
{
    ParameterRegistry forward;
    ParameterRegistry reverse;
};

// -1 stands for no source or no version and equals none of the numbers compared below, so the
// special cases stay off without a database.
int DbmsOf(IMVDBDatabaseInfo2* info)
{
    const DB_VERSION_INFO* version = info != nullptr ? info->GetDbmsVersionPtr() : nullptr;
    return version != nullptr ? version->primary.DbmsType : -1;
}

// An option that is not set and a missing info both give an empty text, which the callers read as
// switched off.
std::string OptionText(IMVDBDatabaseInfo2* info, const char* name)
{
    std::string value;
    if (info != nullptr)
        GetParam<IMVDBDatabaseInfo2, std::string>(info, name, &value);
    return value;
}

bool EqualsNoCase(const std::string& text, const char* word)
{
    return strcasecmp(text.c_str(), word) == 0;
}

// Another function of the same object, called through its dispatch table.
Variant CallSibling(CMigravaDatabaseInfo& info, const char* name, std::vector<Variant> args)
{
    // A missing dispatch table or an unknown name gives an empty Variant. The codes from Invoke
    // are dropped, so a failed call shows only in what result holds.
    Variant result;
    std::vector<int> ids;
    if (!info.Dispatch() || info.Dispatch()->GetIDsOfNames({name}, ids) != disp::kOk || ids.empty())
        return result;
    disp::DispParams params;
    // Dispatch arguments are stored last first: a call with name, document, scope is handed over
    // as scope, document, name.
    params.Arguments.assign(args.rbegin(), args.rend());
    disp::ExcepInfo exception;
    unsigned argumentError = 0;
    info.Dispatch()->Invoke(ids[0], &params, &result, &exception, &argumentError);
    return result;
}

// Publishes the renaming as the local XML variable "XML_Params_for_string" of the text's scope.
void PublishParameters(CMigravaDatabaseInfo& info, const std::string& scope, const std::string& params)
{
    // The text has to become a node set first, because SetVariableXML is given a document and not
    // a text.
    Variant document = CallSibling(info, "nodeset", {Variant::FromText(params)});
    CallSibling(info, "SetVariableXML",
                {Variant::FromText("XML_Params_for_string"), document, Variant::FromText(scope)});
}

std::string ConvertingFile(CMigravaDatabaseInfo& info)
{
    // An answer of another type than text counts as no file name.
    Variant name = CallSibling(info, "GetConvertingFileName", {Variant::FromText(std::string())});
    return name.Type == disp::VarType::Text ? name.Text : std::string();
}

} // namespace

// Fills the map with one function per rule name. TextBody, NumberBody and IntegerBody wrap
// functions that return a plain value. Functions that need the object hold a pointer to info,
// which must therefore outlive the map.
void AddTextOperationBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies)
{
    const auto text = &TextBody;
    const auto number = &NumberBody;
    const auto integer = &IntegerBody;
    CMigravaDatabaseInfo* self = &info;
    // Source and target are asked for at each call and not once here, so the functions follow a
    // later change of the database infos.
    auto source = [self] { return self->m_dbHelper.GetDbInfoSource(); };
    auto target = [self] { return self->m_dbHelper.GetDbInfoTarget(); };

    // The text comes back unchanged, so a rule can trace a value in the middle of an expression.
    bodies["WriteStr2Trace"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::WriteStr2Trace");
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char clock[32];
            std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
            LogTrace(("\n" + std::string(clock) + " " + a[0].Text).c_str());
            return a[0].Text;
        });
    bodies["SubStrLast"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SubStrLast");
            return SubstringAfterLast(a[0].Text, a[1].Text);
        });
    bodies["CntSubStrInStr"] = number(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::CntSubStrInStr");
            return CountSubstrings(a[0].Text, a[1].Text);
        });
    // The third argument names the file and the fourth holds the offset in hexadecimal; the first
    // two are not read. A file that cannot be read gives an empty text.
    bodies["FrxExtractPropertyValue"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::FrxExtractPropertyValue");
            std::string data;
            if (ReadWholeFile(data, a[2].Text) < 0)
                return std::string();
            return FormPropertyValues(data, a[3].Text);
        });
    // The answer depends on the calls before it: RefCursorStep keeps its counter in the shared
    // variable state, so the keywords must arrive in script order.
    bodies["RefCursorIndex"] = number(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::RefCursorIndex");
            return static_cast<double>(RefCursorStep(a[0].Text));
        });
    bodies["ReplaceStr"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ReplaceStr");
            return ReplaceText(a[0].Text, a[1].Text, a[2].Text, a[3].Double);
        });
    // The result lies between 1 and the first argument plus 1, both included: for 10, r = 0 gives
    // 1 and r = 32767 gives 11. A second argument other than 0 seeds first, from a clock in whole
    // seconds, so two seeded calls in one second start the same sequence.
    bodies["GetRandomValue"] = number(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetRandomValue");
            // rand and srand share hidden state, so one lock covers seeding and drawing together.
            static std::mutex lock;
            std::lock_guard<std::mutex> guard(lock);
            if (a[1].Int32 != 0)
                std::srand(static_cast<unsigned>(std::time(nullptr)));
            // Kept to 15 bits to match the divisor 32767, whatever RAND_MAX is on the platform.
            const int r = std::rand() & 0x7FFF;
            return r * a[0].Double / 32767.0 + 1.0;
        });
    bodies["CheckObject"] = integer(
        [](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::CheckObject");
            return 1;
        });
    bodies["GetDateStr"] = text(
        [](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetDateStr");
            return std::string();
        });
    bodies["IfCommentObject"] = integer(
        [](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::IfCommentObject");
            return 0;
        });
    bodies["GetObjectDateStr"] = text(
        [](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetObjectDateStr");
            return std::string();
        });
    bodies["RegexMatch"] = integer(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::RegexMatch");
            return WholeMatch(a[0].Text, a[1].Text);
        });
    bodies["Ora2CSNameConvert"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::Ora2CSNameConvert");
            return CamelCaseName(a[0].Text, a[1].Int32);
        });
    bodies["FindCommon"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::FindCommon");
            return CommonRun(a[0].Text, a[1].Text, a[2].Text);
        });
    bodies["GetCurrentDatetime"] = text(
        [](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetCurrentDatetime");
            return CurrentDateTime();
        });
    bodies["GetDiffDate"] = number(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetDiffDate");
            return DaysBetween(a[0].Text, a[1].Text);
        });
    bodies["GetFormattedDatetime"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetFormattedDatetime");
            return FormatDateTime(a[0].Text, a[1].Text);
        });

    // Parameter renaming.
    auto registries = std::make_shared<ParameterRegistries>();
    // Both renaming functions hold the same shared registries, which live as long as either
    // function does and are passed on from one call to the next.
    bodies["ReplaceCOBOLParameters"] = text(
        [self, source, registries](RuleArguments& a)
        {
            IMVDBDatabaseInfo2* info = source();
            const bool derived = EqualsNoCase(OptionText(info, "DATAFLOW_ANALYSIS"), "yes");
            std::string params;
            const std::string result = ReplaceCobolParameterText(
                a[0].Text, ConvertingFile(*self), derived, DbmsOf(info) == 43, registries->forward, params);
            // The scope is the text as it came in, not the result, so a rule finds the parameters
            // with the text it passed.
            PublishParameters(*self, a[0].Text, params);
            return result;
        });
    bodies["ReplaceXMLParameters"] = text(
        [self, registries](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ReplaceXMLParameters");
            std::string params;
            const std::string result =
                ReplaceXmlParameterText(a[0].Text, a[1].Text, ConvertingFile(*self), registries->forward,
                                        registries->reverse, params);
            PublishParameters(*self, a[0].Text, params);
            return result;
        });

    // COBOL layout.
    bodies["FormatCOBOLSQL"] = text(
        [source](RuleArguments& a)
        {
            // Read at each call; a value other than yes, in whatever letter case, leaves wrapping
            // off.
            const bool wrap = EqualsNoCase(OptionText(source(), "COBOL_FORMATTING"), "YES");
            return FormatCobolSql(a[0].Text, a[1].Double, wrap);
        });
    bodies["ProcessCOBOLAnsiScript"] = text(
        [source](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ProcessCOBOLAnsiScript");
            IMVDBDatabaseInfo2* info = source();
            const int dbms = DbmsOf(info);
            // Conversion needs one of these two sources and the option set to exactly 1;
            // otherwise, also without a source, the text goes back unchanged.
            if ((dbms != 63 && dbms != 84) || OptionText(info, "COBOLANSIFORMAT") != "1")
                return a[0].Text;
            return CobolAnsiToFree(a[0].Text);
        });
    bodies["CorrectCOBOLName"] =
        text([](RuleArguments& a) { return CorrectCobolName(a[0].Text, a[1].Text, a[2].Double); });

    // Number bases and characters.
    bodies["ConvertNumToDecimalBase"] = number(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertNumToDecimalBase");
            return NumberFromBase(a[0].Text, a[1].Text);
        });
    bodies["ConvertDecimalNumToNewBase"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertDecimalNumToNewBase");
            return NumberToBase(a[0].Text, a[1].Text);
        });
    bodies["ConvertHexNumToChar"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertHexNumToChar");
            return HexEscapesToChar(a[0].Text);
        });
    // Written without one of the three wrappers because it sets the type of the answer itself:
    // Int16, which holds the -1, 0 or 1 of CompareUnsigned.
    bodies["Compare"] = [](RuleArguments& a, Variant& out)
    {
        out = Variant::FromInt16(static_cast<int16_t>(CompareUnsigned(a[0].Text, a[1].Text)));
        return disp::kOk;
    };
    bodies["abs"] = number(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::abs");
            return std::fabs(a[0].Double);
        });
    bodies["TestFuncLen"] = number(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::TestFuncLen");
            return Utf16Length(a[0].Text);
        });

    // Comments and identifiers.
    bodies["GetComments"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetComments");
            return DocumentationComments(a[0].Text);
        });
    // The kind arrives as a word and is turned into a number first; PrepareProcedureIdentifier
    // then decides on source, target and kind together.
    bodies["PrepareIdentifier"] = text(
        [source, target](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::PrepareIdentifier");
            return PrepareProcedureIdentifier(DbmsOf(source()), DbmsOf(target()),
                                              MVDBIdentifierStringToType(a[0].Text.c_str()), a[1].Text);
        });

    // Script texts and files.
    bodies["GetPasScriptWithoutDirectives"] =
        text([](RuleArguments& a) { return PascalWithoutDirectives(a[0].Text); });
    // The converted text is taken from a variable: for the first argument 7 it is
    // VBPart_MGRVA_VAR_DEL_7_Target in the scope VBPart_MGRVA_VAR_DEL_7. The second argument is
    // the source, which comes back if no converted block is found.
    bodies["GetConvertedVBPart"] = text(
        [self](RuleArguments& a)
        {
            const std::string scope = "VBPart_MGRVA_VAR_DEL_" + a[0].Text;
            return ConvertedVbPart(a[1].Text, self->GetVariable(scope, scope + "_Target"));
        });
    bodies["GetDatFile"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetDatFile");
            return ReadDataFile(a[0].Text);
        });
    // m_outputFolder is read when the rule calls, so the folder set at that moment bounds the
    // deletion. The answer is 1 for a deleted file and 0 otherwise.
    bodies["RemoveFile"] = number(
        [self](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::RemoveFile");
            return RemoveOutputFile(self->m_outputFolder, a[0].Text);
        });
}
