// The extraction and conversion walk over selected objects.
#include "ObjectWalk.h"

#include <algorithm>
#include <cstdio>

#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectKinds.h"
#include "ObjectNames.h"
#include "ObjectOutput.h"
#include "ObjectTextScans.h"
#include "ObjectTexts.h"
#include "StopSignals.h"

namespace
{

// Runs a list of objects through one pass of reading, converting, writing and status recording,
// calling the driver through the callbacks in ObjectWalkRun. Kinds 10 and 11 take a short branch
// of their own, while the other kinds share a longer path that also checks the body and counts
// lines. The steps hand their results on through named parameters of the object: the conversion is
// expected to leave its text in "TargetScript", and the write callback takes it from there, so
// that parameter must be right before a write. Between objects the walk itself carries just a
// running count.
const char kCppSeparator[] = "/***MIGRAVA_separator***/";

std::string TextParam(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    ::GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

// The variable is loaded with absent before the lookup, so a lookup that leaves it untouched
// yields that default. Callers pass true for "Dirty" and rely on false for the other flags.
bool BoolParam(IMVDBObjectInfo* object, const char* name, bool absent = false)
{
    bool value = absent;
    ::GetParam<IMVDBObjectInfo, bool>(object, name, &value);
    return value;
}

void SetText(IMVDBObjectInfo* object, const char* name, const std::string& value)
{
    ::SetParam<IMVDBObjectInfo, std::string>(object, name, &value);
}

void SetInt(IMVDBObjectInfo* object, const char* name, int value)
{
    ::SetParam<IMVDBObjectInfo, int>(object, name, &value);
}

void SetBool(IMVDBObjectInfo* object, const char* name, bool value)
{
    ::SetParam<IMVDBObjectInfo, bool>(object, name, &value);
}

// Fills the "%s" marks from left to right with a, b and c. The search resumes behind the inserted
// value, so a "%s" inside a name is kept as text: "%s (%s)" with "a%s" and "b" gives "a%s (b)".
// Values without a mark are dropped, and a mark whose argument was omitted becomes empty.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string(),
                   const std::string& c = std::string())
{
    std::string text = format;
    const std::string* values[] = {&a, &b, &c};
    size_t at = 0;
    for (const std::string* value : values)
    {
        at = text.find("%s", at);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *value);
        at += value->size();
    }
    return text;
}

bool CodeTarget(int target)
{
    return target == 42 || target == 81 || target == 71 || target == 43 || target == 79 || target == 80;
}

// The name without the target's delimiters: double quotes, MySQL's backticks or brackets.
std::string StripQuotes(std::string text)
{
    // Each end is tested on its own and loses at most one character. The second emptiness test is
    // needed because a text of a single quote is already empty after the first step.
    if (!text.empty() && (text.front() == '"' || text.front() == '`' || text.front() == '['))
        text.erase(0, 1);
    if (!text.empty() && (text.back() == '"' || text.back() == '`' || text.back() == ']'))
        text.pop_back();
    return text;
}

} // namespace

bool CutUpCPPObjectText(const std::string& text, std::string& header, std::string& body)
{
    const size_t at = text.find(kCppSeparator);
    if (at == std::string::npos)
        return false;
    header = text.substr(0, at);
    // sizeof counts the terminating null of the array, hence the minus one; the body starts
    // directly behind the marker, including a line break that follows it there.
    body = text.substr(at + sizeof(kCppSeparator) - 1);
    return true;
}

// Returns -1 when a stop was requested. A refusal by kindSupported or prepareTranslator also ends
// the whole walk, but with 0, and the objects behind it are not visited. Failures of single
// objects do not end the loop; they go into "ConvertStatus".
int ExtractObjectList(const ObjectWalkRun& run, const MVDBObjectInfoList& list)
{
    MV_PROFILE_SCOPE("Migrava::ExtractObjects");
    const auto print = [&](const std::string& text)
    {
        if (run.print)
            run.print(text);
        else
            LogPrint(text.c_str());
    };
    // The fallback passes the text as an argument to "%s", so percent signs in object names are
    // not read as format directives.
    const auto console = [&](const std::string& text)
    {
        if (run.console)
            run.console(text);
        else
            LogConsolePrintF("%s", text.c_str());
    };
    // Without a clock both readings are 0, so the elapsed time comes out as 0.
    const auto now = [&]() { return run.now ? run.now() : 0LL; };
    const std::string total = std::to_string(list.size());
    int count = 0;
    for (const auto& held : list)
    {
        // Asked before anything of the object is read or changed, so a stop seen here leaves the
        // object as it was.
        if (run.stopRequested && run.stopRequested())
            return -1;
        IMVDBObjectInfo* object = held.Get();
        try
        {
            if (run.preConvert)
                run.preConvert();
        }
        catch (...)
        {
            LogTrace("\nERROR: Pre-Convertion is completed uncorrectly");
        }
        bool progressLine = false;
        const long long start = now();
        const std::string xmlName = TextParam(object, "XMLName");
        const int kind = MVDBIdentifierStringToType(xmlName.c_str());
        if (run.kindSupported && !run.kindSupported(kind))
            return 0;

        // These kinds are converted and written in one go, without the source text, the body check
        // or the running count of the common path. The schema and name come from XML attributes,
        // and "Ok" needs both the conversion and the write to return 0.
        if (kind == 10 || kind == 11)
        {
            if (!BoolParam(object, "Dirty", true))
                continue;
            if (run.report)
                run.report(object);
            const std::string schema = GetXMLAttribute(object, "schema");
            const std::string name = GetXMLAttribute(object, "object");
            const std::string table = run.sqlTableName ? run.sqlTableName(schema, name) : name;
            print(Format(kind == 10 ? "\nConverting Rule (%s)..." : "\nConverting Default (%s)...", table));
            const int result = run.convert ? run.convert(object) : -1;
            const int written =
                run.write ? run.write(object, std::string(), schema, name, std::string()) : -1;
            LogTraceF("ExtractObjects convertion status set to %d\n", result);
            SetInt(object, "ConvertStatus", result);
            if (result != 0)
            {
                if (run.onConvertError)
                    run.onConvertError(object);
            }
            else if (written == 0)
            {
                print("Ok");
                SetInt(object, "ConvertTime", static_cast<int>(now() - start));
            }
            if (run.outputs != nullptr)
                run.outputs->Add(object);
            continue;
        }

        // An object without "Dirty" is still to convert, as the loop's test of the lists reads it.
        const bool dirty = BoolParam(object, "Dirty", true);
        std::string targetScript = TextParam(object, "TargetScript");
        const std::string text = run.sourceText ? run.sourceText(object) : std::string();
        // A script that is already present means no new conversion is announced or timed. The flag
        // steers messages and timing; it does not by itself keep run.convert from being called
        // further down.
        bool needsConversion = targetScript.empty();
        if (!dirty)
        {
            // Unchanged objects still count, so the "n of total" positions keep pace with the
            // list.
            ++count;
            continue;
        }

        // Cleared before the attempt, so a failed conversion does not leave the object marked as
        // changed here; the failure shows in "ConvertStatus" instead.
        SetBool(object, "Dirty", false);
        if (run.report)
            run.report(object);
        std::string display = run.fullName ? run.fullName(object, kind) : std::string();
        if (kind == 13)
        {
            display = StripQuotes(display);
            std::string extension;
            if (BoolParam(object, "TargetObjectCreatedInTranslator"))
                extension = run.targetId == 24 || run.targetId == 25 ? "java" : run.defaultExtension;
            else
            {
                // A short suffix behind the last underscore serves as the extension. "emp_sql" has
                // 7 - 3 - 1 = 3 characters behind it and gives "sql"; "load_customer" has 8, more
                // than 4, and gives none. An underscore in first place does not count, as no name
                // would be left before it.
                const size_t underscore = display.rfind('_');
                if (underscore != std::string::npos && underscore >= 1 &&
                    display.size() - underscore - 1 <= 4)
                    extension = display.substr(underscore + 1);
            }
            std::string file, original;
            GetDDLFileOriginalParam(object, original);
            // The first pass finds no original and remembers the current file name. A later pass
            // puts that name back and drops the earlier script, so it converts again from the same
            // start. With the script gone, such an object needs source text to get past the body
            // check below.
            if (!original.empty())
            {
                SetDDLFileParam(object, original);
                targetScript.clear();
                SetText(object, "TargetScript", targetScript);
                needsConversion = true;
                file = original;
            }
            else
            {
                GetDDLFileParam(object, file);
                SetDDLFileOriginalParam(object, file);
            }
            display = (file.empty() ? display : file) + "." + extension;
        }

        const size_t size = text.empty() ? targetScript.size() : text.size();
        print(Format("\nExtracting %s(%s, %s bytes)...", xmlName, display, std::to_string(size)));
        std::string fileName = run.fileName ? run.fileName(object, kind) : std::string();
        const bool encrypted = BoolParam(object, "BodyEncrypted");
        // Either the source text or a finished script is enough to go on, but an encrypted body
        // fails even if one of them exists. The message gives encryption first, then the stored
        // reason, then "empty". Failed objects leave before the count is raised.
        if ((text.empty() && targetScript.empty()) || encrypted)
        {
            print("Failed");
            const std::string unreadable = TextParam(object, "BodyUnreadable");
            print(Format("\nERROR: %s body is not available (%s).", GetObjectTypeDisplayName(kind),
                         encrypted             ? "encrypted"
                         : !unreadable.empty() ? unreadable
                                               : "empty"));
            // Counted as failed in the summary, never as converted.
            SetInt(object, "ConvertStatus", -1);
            continue;
        }
        // From here on the object is counted and belongs to the outputs, even if its conversion or
        // write fails later.
        print("Ok");
        ++count;
        if (run.outputs != nullptr)
            run.outputs->Add(object);
        if (run.objectCount)
            run.objectCount(count);
        if (run.prepareTranslator && !run.prepareTranslator(object, kind, fileName))
            return 0;
        // Line breaks plus one: "a\nb" gives 2, and an object that has just a finished script
        // gives 1, since the source text is what is counted.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        SetInt(object, "RowsCount", lines);

        const std::string verb = run.statisticsMode == 0 ? "Converting" : "Collecting statistics for";
        const std::string fileVerb =
            run.statisticsMode == 0 ? "Converting file" : "Collecting statistics for file";
        bool created = false;
        if (kind == 13)
        {
            if (needsConversion)
            {
                print(Format("\n%s (%s)...", fileVerb, display));
                console("Processing (" + std::to_string(lines) + " lines, " + std::to_string(count) + " of " +
                        total + ")");
                progressLine = true;
            }
            else
                print(Format("\nCreating file (%s)...", display));
            // Lets a script that needed no conversion still reach the "Ok" report at the end.
            created = true;
        }
        else if (needsConversion)
            print(Format("\n%s %s (%s)...", verb, GetObjectTypeDisplayName(kind), display));

        int result = 0;
        // For this pair of systems the type statement is built here from the source text, and
        // run.convert is not called. If no sp_addtype call is found, "TargetScript" stays as it
        // is. Statistics mode 4 skips the conversion too, and in both cases result keeps its 0.
        if (run.targetId == 1 && run.sourceId == 3 && kind == 12)
        {
            std::string typeName, baseType;
            if (FindAddType(text, typeName, baseType))
                SetText(object, "TargetScript",
                        "CREATE TYPE " + typeName + " AS OBJECT (textdoc_typ  " + baseType + ");");
        }
        else if (run.statisticsMode != 4)
        {
            SetStopActivity("converting " + display);
            result = run.convert ? run.convert(object) : -1;
            SetStopActivity(std::string());
            // Asked again because the conversion may have changed what the name is built from; the
            // write below must use the current one.
            if (run.fileName)
                fileName = run.fileName(object, kind);
        }

        std::string targetName = TextParam(object, "TargetObjectName");
        std::string targetSchema = TextParam(object, "TargetObjectSchema");
        // Name and schema fall back together, so a target schema without a target name is replaced
        // as well and the two come from the same source.
        if (targetName.empty())
        {
            targetName = GetObjectNameText(object);
            targetSchema = GetObjectSchemaText(object);
        }
        if (run.resetTranslatorParameters)
            run.resetTranslatorParameters();

        // -1 stands for nothing written and holds back the "Ok". writeFailed gathers failures over
        // several writes, so a good second file cannot hide a failed first one. A run without a
        // write callback leaves writeFailed false and keeps the conversion's own status.
        int written = -1;
        bool writeFailed = false;
        const auto write = [&](const std::string& file, const std::string& extension)
        {
            if (!run.write)
                return -1;
            const int done = run.write(object, file, targetSchema, targetName, extension);
            writeFailed = writeFailed || done < 0;
            return done;
        };
        if (kind != 6 || !CodeTarget(run.targetId))
            written = write(fileName, std::string());
        else if (run.targetId == 42)
            written = write(fileName, "java");
        else if (run.targetId == 71)
            written = write(fileName, "jpl");
        else if (run.targetId == 43)
        {
            std::string header, body;
            if (CutUpCPPObjectText(TextParam(object, "TargetScript"), header, body))
            {
                // A header without a class keeps the object's own file name.
                const std::string className = FindClassName(header, fileName);
                // The two halves pass through "TargetScript" one after the other, so each must be
                // set just before its write. Both files share the class name, and the object is
                // left holding the body half.
                SetText(object, "TargetScript", header);
                write(className, "h");
                SetText(object, "TargetScript", body);
                written = write(className, "cpp");
            }
        }

        // An object whose file could not be written has failed, whatever its conversion gave.
        if (result == 0 && writeFailed)
            result = -1;
        // Also set when the conversion had already failed; result then keeps the converter's own
        // code.
        if (writeFailed)
            SetText(object, "ErrorDescription", "Write failed");
        LogTraceF("ExtractObjects (2) convertion status set to %d\n", result);
        SetInt(object, "ConvertStatus", result);
        if (result == 0 && written == 0 && (needsConversion || created))
        {
            // The progress line ended without a line break, so it is blanked with 79 spaces
            // between two carriage returns before the verb line is put in its place.
            if (progressLine)
                console("\r" + std::string(79, ' ') + "\r" + Format("%s (%s)...", fileVerb, display));
            print("Ok");
            if (needsConversion)
            {
                // Adding 500 before the division rounds to the nearest second: 1499 ms prints as 1
                // and 1500 ms as 2.
                const long long elapsed = now() - start;
                print(" (" + std::to_string(lines) + " lines, " + std::to_string((elapsed + 500) / 1000) +
                      " sec)");
                SetInt(object, "RowsCount", lines);
                SetBool(object, "TargetObjectCreatedInTranslator", false);
                SetInt(object, "ConvertTime", static_cast<int>(elapsed + 500));
            }
            print(", " + std::to_string(count) + " of " + total);
            const std::string report = run.conversionReport ? run.conversionReport(display) : std::string();
            if (!report.empty())
                print("\n" + report);
        }
    }
    return 0;
}
