// The one language table of the editor: databases take the SQL lexer, the languages their own where
// QScintilla has one, and everything else plain text.
#include "QLanguageFactory.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>

namespace
{

using Lexer = QLanguageFactory::Lexer;

// One row of the table. Keys are not unique: HiRDB, MySQL and PascalFRM each stand in two rows
// with different lexers. The display name tells such rows apart, and for a key the first row wins,
// so the order of the rows matters.
struct Entry
{
    // Compared as it stands, with its spaces and punctuation. The key of the last row includes the
    // quotation marks themselves, so a lookup by that key has to contain them too.
    const char* key;
    // This name is returned by languageData(), whether the row was found by its key or by its
    // display name.
    const char* display;
    // Several languages share a lexer: the embedded SQL and API rows for C take the C++ one, and
    // PHP and ASP the HTML one.
    Lexer lexer;
};

// Keys and display names of the database, language and API directions.
const Entry table[] = {
    {"Access", "Access", Lexer::Sql},
    {"ANSI", "ANSI SQL", Lexer::Sql},
    {"ANTS", "ANTS", Lexer::Sql},
    {"CACHE", "CACHE", Lexer::Sql},
    {"DB2", "IBM DB2", Lexer::Sql},
    {"EnterpriseDBPPSS", "EnterpriseDB Postgres Plus Standart Server", Lexer::Sql},
    {"EnterpriseDBPPAS", "EnterpriseDB Postgres Plus Advanced Server", Lexer::Sql},
    {"Greenplum", "Greenplum", Lexer::Sql},
    {"Firebird", "Firebird", Lexer::Sql},
    {"FoxPro", "FoxPro", Lexer::Sql},
    {"HiRDB", "HiRDB", Lexer::Sql},
    {"NonStopSQLMX", "NonStop SQL/MX", Lexer::Sql},
    {"Informix", "Informix", Lexer::Sql},
    {"Ingres", "Ingres", Lexer::Sql},
    {"Interbase", "Interbase", Lexer::Sql},
    {"JCL", "JCL", Lexer::Plain},
    {"MSSQL", "Microsoft SQL Server", Lexer::Sql},
    {"MySQL", "MySQL", Lexer::Sql},
    {"Neoview", "Neoview", Lexer::Sql},
    {"Netezza", "Netezza", Lexer::Sql},
    {"Oracle", "Oracle", Lexer::Sql},
    {"PascalFRM", "Pascal FRM", Lexer::Xml},
    {"Paradox", "Paradox", Lexer::Sql},
    {"Pervasive", "Pervasive", Lexer::Sql},
    {"PostgreSQL", "PostgreSQL", Lexer::Sql},
    {"Progress", "Progress", Lexer::Sql},
    {"SAP HANA", "SAP HANA", Lexer::Sql},
    {"SAS", "SAS", Lexer::Sql},
    {"Solid", "Solid", Lexer::Sql},
    {"SQL4D", "SQL4D", Lexer::Sql},
    {"SQLBase", "SQLBase", Lexer::Sql},
    {"Adaptive Server Anywhere", "Sybase Adaptive Server Anywhere", Lexer::Sql},
    {"Adaptive Server Enterprise", "Sybase Adaptive Server Enterprise", Lexer::Sql},
    {"SybaseIQ", "Sybase IQ", Lexer::Sql},
    {"Teradata", "Teradata", Lexer::Sql},
    {"VerticaAnalyticDatabase", "Vertica Analytic Database", Lexer::Sql},
    {"vPostgres", "vPostgres", Lexer::Sql},
    {"ABAP4", "ABAP4", Lexer::Plain},
    {"ADABAS", "ADABAS", Lexer::Sql},
    {"ASP", "ASP", Lexer::Html},
    {"ASP.NET", "ASP.NET", Lexer::Html},
    {"BL4D", "BL4D", Lexer::Plain},
    {"COBOL", "COBOL", Lexer::Plain},
    {"C", "C", Lexer::Cpp},
    {"CPP", "C++", Lexer::Cpp},
    {"C#", "C#", Lexer::CSharp},
    {"Delphi", "Delphi", Lexer::Pascal},
    {"HTML", "HTML", Lexer::Html},
    {"Informix 4GL", "Informix 4GL", Lexer::Plain},
    {"Informix4GLForm", "Informix 4GL Form", Lexer::Plain},
    {"Java", "Java", Lexer::Java},
    {"KSH", "KSH", Lexer::Bash},
    {"NATURAL", "NATURAL", Lexer::Plain},
    {"ObjectPal", "ObjectPal", Lexer::Plain},
    {"Pascal", "Pascal", Lexer::Pascal},
    {"PascalFRM", "Delphi DFM", Lexer::Pascal},
    {"PBScripts", "PowerBuilder", Lexer::Plain},
    {"Perl", "Perl", Lexer::Perl},
    {"PHP", "PHP", Lexer::Html},
    {"PLI", "PLI", Lexer::Plain},
    {"Progress 4GL", "Progress 4GL", Lexer::Plain},
    {"ProgressWSM", "Progress WSM", Lexer::Plain},
    {"Python", "Python", Lexer::Python},
    {"RDL", "Report Definition Language", Lexer::Xml},
    {"VB", "Visual Basic", Lexer::Plain},
    {"VBNET", "Visual Basic.NET", Lexer::Plain},
    {"WSDL", "WSDL", Lexer::Xml},
    {"XML", "XML", Lexer::Xml},
    {"JPL", "JPL", Lexer::Plain},
    {"SQR", "SQR", Lexer::Plain},
    {"Crystal", "Crystal", Lexer::Plain},
    {"VBForCrystal", "VBForCrystal", Lexer::Plain},
    {"WEB4D", "WEB4D", Lexer::Plain},
    {"BTEQ", "BTEQ", Lexer::Sql},
    {"CPRE", "CPRE", Lexer::Cpp},
    {"ECPG", "ECPG", Lexer::Cpp},
    {"ESQLC", "ESQLC", Lexer::Cpp},
    {"HiRDB", "HiRDB API", Lexer::Cpp},
    {"MySQL", "MySQL API", Lexer::Cpp},
    {"Odbc", "ODBC", Lexer::Cpp},
    {"OCI", "Oracle OCI", Lexer::Cpp},
    {"ProC", "Oracle Pro*C", Lexer::Cpp},
    {"Sybase_DB_Library", "Sybase DB Library", Lexer::Cpp},
    {"\"SYBASE CTLIB\"", "Sybase CTLIB", Lexer::Cpp},
};

} // namespace

// Accepts either name in any case and with blanks around it, so " oracle " gives "Oracle" with the
// SQL lexer. The scheme is null in every result, which setLanguageDefinition() reads as "keep the
// current scheme".
QLanguageFactory::LangData QLanguageFactory::languageData(const QString& name)
{
    const QString wanted = name.trimmed();
    // Display names first: a key such as "HiRDB" is also a database's display name.
    for (const Entry& e : table)
        if (wanted.compare(QLatin1String(e.display), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(e.display), e.lexer, nullptr};
    // Reached only when no display name fits. "ProC" is found here and comes back as "Oracle
    // Pro*C". "PascalFRM" stops at the first row with that key, "Pascal FRM" with the XML lexer;
    // the second such row is reached only by its display name, "Delphi DFM".
    for (const Entry& e : table)
        if (wanted.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(e.display), e.lexer, nullptr};
    // An unknown name is no error: it comes back trimmed, as plain text, so the caller needs no
    // check of its own.
    return {wanted, Lexer::Plain, nullptr};
}

// Every name that languageData() can resolve, keys and display names mixed, in table order.
QStringList QLanguageFactory::knownNames()
{
    QStringList names;
    for (const Entry& e : table)
        names << QString::fromLatin1(e.key) << QString::fromLatin1(e.display);
    // Many rows have the same key and display name, and some keys stand in two rows. The first
    // occurrence stays, so "Access" is listed once, while DB2 gives both "DB2" and "IBM DB2".
    names.removeDuplicates();
    return names;
}

// The new lexer belongs to the parent, which deletes it at the latest with itself. A caller that
// changes the lexer of a living parent should delete the old one, as setLanguageDefinition() does,
// or they pile up.
QsciLexer* QLanguageFactory::createLexer(Lexer lexer, QObject* parent)
{
    switch (lexer)
    {
    case Lexer::Plain:
        // Null is the answer for plain text and not a failure; QsciScintilla::setLexer() takes it
        // as "no highlighting".
        return nullptr;
    case Lexer::Sql:
        return new QsciLexerSQL(parent);
    case Lexer::Cpp:
        return new QsciLexerCPP(parent);
    case Lexer::CSharp:
        return new QsciLexerCSharp(parent);
    case Lexer::Java:
        return new QsciLexerJava(parent);
    case Lexer::Html:
        // This lexer also colours script blocks inside the page, which is why the PHP and ASP rows
        // use it.
        return new QsciLexerHTML(parent);
    case Lexer::Xml:
        return new QsciLexerXML(parent);
    case Lexer::Python:
        return new QsciLexerPython(parent);
    case Lexer::Perl:
        return new QsciLexerPerl(parent);
    case Lexer::Bash:
        return new QsciLexerBash(parent);
    case Lexer::Pascal:
        return new QsciLexerPascal(parent);
    case Lexer::JavaScript:
        return new QsciLexerJavaScript(parent);
    }
    // Reached only by a value outside the enumeration. Without a default branch above, the
    // compiler can warn when a new lexer has no case.
    return nullptr;
}

// The value of the enumerator is the index, so the names have to stand in the order of the
// enumeration. A new lexer needs its name here as well, or the lookup reads past the end. The
// strings are static and stay valid.
const char* QLanguageFactory::lexerName(Lexer lexer)
{
    static const char* const names[] = {"plain", "sql",    "cpp",  "csharp", "java",   "html",
                                        "xml",   "python", "perl", "bash",   "pascal", "javascript"};
    return names[int(lexer)];
}
