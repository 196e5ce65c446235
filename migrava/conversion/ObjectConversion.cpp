// The object conversion loop and the commented source.
#include "ObjectConversion.h"

#include "AccessViewText.h"
#include "AccountStatements.h"
#include "DbmsCatalog.h"
#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectConversionText.h"
#include "ObjectKinds.h"
#include "ImportSections.h"
#include "ObjectLists.h"

namespace
{

// An empty pattern would match at every position and the loop would not end. The guard matters
// because ConvertObjectRange also passes a mark obtained from a call, not only literals.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Makes a single pass: a match formed by joining the text around a removed piece can remain, as
// "aabb" without "ab" gives "ab".
void RemoveEvery(std::string& text, const std::string& what)
{
    ReplaceEvery(text, what, std::string());
}

// Tells whether the commented source takes "//". Nine targets do for every kind, 24 and 25 for
// kinds 6 to 9, and the others only when the object was converted to Java.
bool SlashStyle(int target, int kind, bool isJava)
{
    switch (target)
    {
    case 43:
    case 79:
    case 80:
    case 42:
    case 81:
    case 71:
    case 17:
    case 82:
    case 83:
        return true;
    case 24:
    case 25:
        return isJava || (kind >= 6 && kind <= 9);
    default:
        return isJava;
    }
}

// A null session reads as an empty value, and SetSessionText ignores it likewise, so the
// conversion loop can run without one.
std::string SessionText(IMVDBOptionSet* session, const char* name)
{
    std::string value;
    if (session != nullptr)
        ::GetParam<IMVDBOptionSet, std::string>(session, name, &value);
    return value;
}

void SetSessionText(IMVDBOptionSet* session, const char* name, const std::string& value)
{
    if (session != nullptr)
        ::SetParam<IMVDBOptionSet, std::string>(session, name, &value);
}

std::string TextParam(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    ::GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

} // namespace

std::string NotConvertedComment(const std::string& construct, const std::string& text)
{
    std::string safe = text;
    RemoveEvery(safe, "\r");
    // Must precede the splitting of "--" below, which would break up the mark and leave it in the
    // comment.
    ReplaceEvery(safe, "--MigravaSD", "\n");
    ReplaceEvery(safe, "*/", "* /");
    ReplaceEvery(safe, "--", "- -");
    // For a text of blanks only, the position is npos and everything is erased.
    const size_t last = safe.find_last_not_of(" \t\n");
    safe.erase(last == std::string::npos ? 0 : last + 1);
    return "/* Migrava: not converted (" + construct + "): " + safe + " */";
}

// Turns the text into comments in place, below a header line. By default "a\nb" becomes
// "--Commented source\n----a\n----b". With slashes the lines read "//--a" and "//--b".
void CommentSQLCode(std::string& text, int kind, bool isJava, const std::string& header, int targetId)
{
    // MySQL takes "--" as a comment only when a blank or control character follows, hence the
    // prefix with a space.
    const bool dashDash = targetId == 4 || targetId == 35;
    RemoveEvery(text, "\r");
    if (targetId == 10)
    {
        // The block must not end early at a "*/" of the source.
        ReplaceEvery(text, "*/", "* /");
    }
    else
    {
        const std::string prefix = dashDash ? "-- --" : "----";
        ReplaceEvery(text, "\n", "\n" + prefix);
        text.insert(0, prefix);
    }
    if (SlashStyle(targetId, kind, isJava))
    {
        // The header goes in first so that the first source line also has a line break before it
        // and is caught by the replacement below.
        text = "//" + header + "\n" + text;
        ReplaceEvery(text, "\n--", "\n//");
    }
    else if (targetId == 10)
    {
        ReplaceEvery(text, "\n--", "\n");
        text = "/*" + header + "*/\n/*" + text + "*/";
    }
    else if (dashDash)
        text = "-- " + header + "\n" + text;
    else
        text = "--" + header + "\n" + text;
}

// Converts each object's source and stores the result as "TargetScript", which
// Migrava::WriteObject reads. One failure makes the result -1 but does not stop the loop. The
// callbacks of the run are optional, except that an object needing the converter fails when
// run.convert is unset.
int ConvertObjectRange(const ObjectConversionRun& run, MVDBObjectInfoList::const_iterator first,
                       MVDBObjectInfoList::const_iterator last)
{
    MV_PROFILE_SCOPE("Migrava::ConvertObjects");
    int result = 0;
    const std::string savedSemantics = SessionText(run.session, "NLS_LENGTH_SEMANTICS");
    const bool generateDrop = SessionText(run.session, "GENERATE_DROP_TABLE") == "1";
    // Stays set for the rest of the range once a "DropTable" object is met. From then on each kind
    // 0 object is converted with NLS_LENGTH_SEMANTICS emptied, and the saved value returns after
    // its conversion.
    bool dropTableMet = false;
    for (auto it = first; it != last; ++it)
    {
        IMVDBObjectInfo* object = it->Get();
        int objectId = -1;
        ::GetParam<IMVDBObjectInfo, int>(object, "ObjectID", &objectId);
        const bool isJava = TextParam(object, "CONVERTED_TO_JAVA") == "1";
        const std::string xmlName = TextParam(object, "XMLName");
        if (xmlName == "DropTable")
            dropTableMet = true;
        const int kind = MVDBIdentifierStringToType(xmlName.c_str());
        if (kind == 0)
        {
            // Runs before the test for an empty source, so tables without text are reported as
            // well.
            if (run.makeDepend)
                run.makeDepend(objectId);
            if (dropTableMet)
                SetSessionText(run.session, "NLS_LENGTH_SEMANTICS", std::string());
        }

        std::string text = run.sourceText ? run.sourceText(object) : std::string();
        // An object without source is skipped whole, and its "TargetScript" stays as it was.
        if (text.empty())
            continue;
        // These two bytes are the UTF-8 form of the no-break space.
        ReplaceEvery(text, "\xC2\xA0", " ");
        // What a MySQL dump wraps in versioned comments (triggers, views, settings) is its text
        // for another server.
        if (kind == 13 && run.sourceId == MVDB_DB_MySQL && run.targetId != MVDB_DB_MySQL)
            text = WithVersionedCommentsOpened(text);

        std::string commented;
        if (run.trace)
        {
            bool fromView = false;
            ::GetParam<IMVDBObjectInfo, bool>(object, "TableConvertedFromView", &fromView);
            // A table made from a view shows the view's script here, not the text being converted.
            commented =
                kind == 0 && fromView ? TextParam(object, "TableConvertedFromViewSourceScript") : text;
            CommentSQLCode(commented, kind, isJava, "Commented source", run.targetId);
            // This copy joins the output after the marks there have been replaced, so its own
            // marks are taken out now.
            RemoveEvery(commented, "--MigravaSD");
            commented = "\n" + commented + "\n\n";
            LogTraceF("\nCommented source: %s\n", commented.c_str());
        }
        if (run.developerMode)
            run.developerMode(object, kind);

        if (kind == 5 && generateDrop && run.targetId != 4 && run.targetId != 35 && run.targetId != 10)
        {
            // A first import meets no sequence: where both dialects take it, the drop is conditional.
            const bool ifExists = IsPostgresFamilyDbms(run.targetId) &&
                                  (IsPostgresFamilyDbms(run.sourceId) || run.sourceId == MVDB_DB_MySQL);
            // The drop goes before the source, so it passes through the converter together with
            // the CREATE statement.
            text = std::string(ifExists ? "DROP SEQUENCE IF EXISTS " : "DROP SEQUENCE ") +
                   (run.fullName ? run.fullName(object, 5) : std::string()) + ";\n" + text;
        }

        std::string converted = text;
        std::string notConvertible = TextParam(object, "NotConvertible");
        if (kind == 16 && run.sourceId == 4 && run.targetId != 4)
            notConvertible = "event";
        // No rules read Access SQL: a view's statement to PostgreSQL is rewritten here.
        bool rewritten = false;
        if (notConvertible.empty() && kind == 2 && run.sourceId == MVDB_DB_ACCESS &&
            run.targetId == MVDB_DB_POSTGRESQL && run.targetName)
        {
            AccessViewConversion access = ConvertAccessView(text, run.targetName);
            if (run.namesUsed)
                run.namesUsed(object, access.names);
            // A reason given here leads to the same marked comment as "NotConvertible". An empty
            // reason lets the rewritten text through without run.convert.
            notConvertible = access.reason;
            converted = access.text;
            rewritten = access.reason.empty();
        }
        // The order decides: a known reason comes first and yields a comment with code 0, so an
        // object that cannot be converted is not counted as an error. A missing converter gives
        // -1.
        const int rc = !notConvertible.empty() ? (converted = NotConvertedComment(notConvertible, text), 0)
                       : rewritten             ? 0
                       : run.convert           ? run.convert(object, text, converted)
                                               : -1;
        if (rc != 0)
        {
            if (run.onConvertError)
                run.onConvertError(object);
            result = -1;
            // The source as it stands would pass for its conversion: it goes out marked.
            converted = NotConvertedComment("conversion failed", text);
        }
        // A text left unconverted is a comment that names itself so: nothing goes before it.
        text = run.targetSchemas && rc == 0 && notConvertible.empty()
                   ? run.targetSchemas(object, kind, converted)
                   : converted;
        if (dropTableMet)
            SetSessionText(run.session, "NLS_LENGTH_SEMANTICS", savedSemantics);

        if (kind == 13 && run.targetId == 4)
        {
            // A psql command of the source's client (pg_dump's \restrict) means another command
            // to the MySQL client (\r connects to a host): it stays as a comment.
            if (IsPostgresFamilyDbms(run.sourceId))
                text = WithoutClientCommands(text);
            text = WithMySqlDelimiters(text);
        }
        const std::string mark = GetTargetInternalDelimeter(run.targetId, run.targetSubType);
        // The rules end a statement with ";--MigravaSD" for most sources: where the target's mark
        // is the bare one and its delimiter ";", that semicolon already ends the statement.
        if (mark == "--MigravaSD" && run.statementDelimiter == ";")
            ReplaceEvery(text, ";--MigravaSD", ";");
        ReplaceEvery(text, mark, run.statementDelimiter);
        // Clears marks that were not the target's own. The form with a semicolon goes first, as
        // removing the bare mark first would leave that semicolon behind.
        RemoveEvery(text, ";--MigravaSD");
        RemoveEvery(text, "--MigravaSD");
        // An account the target has already (postgres, root) is kept, not a failed import.
        if (kind == 4 && rc == 0 && notConvertible.empty() &&
            ImportAllTakesAccounts(run.sourceId, run.targetId))
        {
            if (IsPostgresFamilyDbms(run.targetId))
                text = CreatedWhenMissing(text, AccountTarget::Postgres);
            else if (run.targetId == MVDB_DB_MySQL)
                text = CreatedWhenMissing(text, AccountTarget::MariaDb);
        }

        // Swaps the last semicolon for the delimiter only if nothing but blanks follows it: with
        // the delimiter "@", "x; \n" becomes "x@ \n", while "x; y" stays.
        if (run.targetId == 30 && SessionText(run.session, "USE_STATEMENT_DELIMITER") == "1")
        {
            const size_t semicolon = text.rfind(';');
            if (semicolon != std::string::npos &&
                text.find_first_not_of(" \t\r\n", semicolon + 1) == std::string::npos)
                text = text.substr(0, semicolon) + run.statementDelimiter + text.substr(semicolon + 1);
        }

        // A view, routine or trigger the target's own grammar cannot read would fail at import:
        // it goes out marked, with the source, and the report names it.
        if (run.readBack && rc == 0 && notConvertible.empty() && (kind == 2 || (kind >= 6 && kind <= 8)) &&
            text.find("/* Migrava: not converted (") == std::string::npos)
        {
            // Reads the text after the delimiters are in place but before the commented source is
            // added. An unreadable text is marked without changing the return value.
            const std::string unread = run.readBack(text);
            if (!unread.empty())
            {
                LogTraceF("\nThe target grammar cannot read the converted object: %s\n", unread.c_str());
                text = NotConvertedComment("text the target grammar could not read", text);
            }
        }

        std::string prefix;
        // Splits off what stands before CREATE SEQUENCE, so that the commented source lands
        // between the DROP and the CREATE and not above both.
        if (kind == 5 && generateDrop && run.targetId != 4 && run.targetId != 35)
        {
            const size_t create = text.find("CREATE SEQUENCE");
            if (create != std::string::npos)
            {
                prefix = text.substr(0, create);
                text.erase(0, create);
            }
        }
        // Kind 13 scripts go out without their commented source, even in a trace run.
        if (kind != 13)
            text = run.commentedSourceAtEnd ? text + commented : commented + text;
        text = prefix + text;
        if (TextParam(object, "XMLName") == "PrimaryKey" && run.targetId != 10)
            text = "-- Primary key\n\n" + text;
        ::SetParam<IMVDBObjectInfo, std::string>(object, "TargetScript", &text);
    }
    // Needed besides the restore in the loop, which a table with an empty source skips after the
    // setting was emptied.
    SetSessionText(run.session, "NLS_LENGTH_SEMANTICS", savedSemantics);
    return result;
}
