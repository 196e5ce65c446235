// The editor's languages: one table from a direction's key or display name to a lexer, plain text for
// the names without one, and the format scheme a language falls back on.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QsciLexer;
class QObject;

// The font of a language's text; a language without a scheme of its own takes the caller's.
class QFormatScheme
{
public:
    explicit QFormatScheme(QFont font = QFont(QStringLiteral("Monospace"), 10)) : base(std::move(font)) {}
    QFont font() const { return base; }
    void setFont(const QFont& font) { base = font; }

private:
    QFont base;
};

class QLanguageFactory
{
public:
    // The lexers of the table; Plain is text without highlighting.
    enum class Lexer
    {
        Plain,
        Sql,
        Cpp,
        CSharp,
        Java,
        Html,
        Xml,
        Python,
        Perl,
        Bash,
        Pascal,
        JavaScript
    };

    struct LangData
    {
        QString name; // the language's display name; empty for no language
        Lexer lexer = Lexer::Plain;
        QFormatScheme* scheme = nullptr; // the language's own scheme, or none
    };

    // The language of a direction's key or display name (case-insensitive); plain text when unknown.
    static LangData languageData(const QString& name);
    // Every key and display name the table holds.
    static QStringList knownNames();
    // A new lexer of the kind, or null for plain text.
    static QsciLexer* createLexer(Lexer lexer, QObject* parent);
    static const char* lexerName(Lexer lexer);
};
