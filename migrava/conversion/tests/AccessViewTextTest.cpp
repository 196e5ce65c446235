// Access stored-query statements rewritten for PostgreSQL, and the constructs that leave them
// unconverted with their reason.
#include <gtest/gtest.h>

#include "AccessViewText.h"

namespace
{

// Names with a blank are quoted; the others stay bare, as the target writes them.
std::string TargetName(const std::string& name)
{
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

// Text is compared byte for byte, so letter case, spacing and a final semicolon all count. A
// semicolon comes out just where the source has one, behind a FETCH FIRST line made from TOP,
// because that line has to follow ORDER BY.
TEST(AccessViewTextTest, StatementsConvert)
{
    // Access wildcards turn into SQL ones while literal SQL wildcards get a backslash: in "A*_?%"
    // the star becomes %, the underscore \_, the question mark _ and the percent sign \%. Dates
    // are read month first, a year 95 becomes 1995, and a time part makes a TIMESTAMP: 2:05 PM
    // gives 14:05:00. TOP with ORDER BY needs WITH TIES, which PostgreSQL accepts only with an
    // ORDER BY, so the case without one uses ONLY.
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE VIEW [Order Totals] (Id, Total) AS SELECT [Order Details].OrderID, "
         "Sum(CCur([UnitPrice]*[Quantity])) AS Total FROM [Order Details] GROUP BY [Order Details].OrderID;",
         "CREATE VIEW \"Order Totals\" (Id, Total) AS SELECT \"Order Details\".OrderID, "
         "SUM(CAST(UnitPrice*Quantity AS NUMERIC(19,4))) AS Total FROM \"Order Details\" GROUP BY "
         "\"Order Details\".OrderID;"},
        // Strings in apostrophes, "&" as "||", Yes/No, dates with two- and four-digit years.
        {"SELECT [First] & \" \" & 'it''s' & \"say \"\"hi\"\"\" FROM t WHERE Done=No AND Open<>Yes "
         "AND d Between #1/1/95# And #12/31/2029 2:05 PM# AND e > #2024-03-05#",
         "SELECT First || ' ' || 'it''s' || 'say \"hi\"' FROM t WHERE Done=FALSE AND Open<>TRUE "
         "AND d Between DATE '1995-01-01' And TIMESTAMP '2029-12-31 14:05:00' AND e > DATE '2024-03-05'"},
        {"SELECT IIf(a>1, \"big\", IIf(a<0, Nz(b, 0), 1)), Year([OrderDate]), Mid(s, 2, 3), Left(s, 1) FROM "
         "t",
         "SELECT CASE WHEN a>1 THEN 'big' ELSE CASE WHEN a<0 THEN COALESCE(b, 0) ELSE 1 END END, "
         "CAST(EXTRACT(YEAR FROM OrderDate) AS INTEGER), SUBSTR(s, 2, 3), LEFT(s, 1) FROM t"},
        // TOP counts tied rows as Access does; DISTINCTROW over one table is ignored, over a join
        // it is DISTINCT.
        {"SELECT DISTINCTROW TOP 10 p.Name FROM Products AS p ORDER BY p.Price DESC;",
         "SELECT p.Name FROM Products AS p ORDER BY p.Price DESC\nFETCH FIRST 10 ROWS WITH TIES;"},
        {"SELECT TOP 3 Name FROM p", "SELECT Name FROM p\nFETCH FIRST 3 ROWS ONLY"},
        {"SELECT DISTINCTROW c.Id FROM c RIGHT JOIN o ON c.Id = o.Cid WHERE (SELECT 1 FROM x, y) = 1",
         "SELECT DISTINCT c.Id FROM c RIGHT JOIN o ON c.Id = o.Cid WHERE (SELECT 1 FROM x, y) = 1"},
        {"SELECT Name FROM t WHERE Name Like \"A*_?%\" AND x Mod 2 = 0 AND Now() > d",
         "SELECT Name FROM t WHERE Name Like 'A%\\__\\%' AND x % 2 = 0 AND LOCALTIMESTAMP(0) > d"},
    };
    for (const auto& [access, postgres] : cases)
    {
        // All cases fail on the same lines below; the trace adds the source statement to the
        // message.
        SCOPED_TRACE(access);
        const AccessViewConversion result = ConvertAccessView(access, TargetName);
        // Checked ahead of the text, so that a refused statement shows its reason and not just an
        // empty result.
        EXPECT_EQ(result.reason, "");
        EXPECT_EQ(result.text, postgres);
    }
}

TEST(AccessViewTextTest, ConstructsWithoutAFormAreNamed)
{
    // Several refusals sit next to a form that converts above: Nz needs its second argument, TOP
    // works only in the outer statement, and a date is month first, so 31/12/95 has no month 31.
    // The variable part, such as the literal or the argument count, is in the reason.
    const std::pair<const char*, const char*> cases[] = {
        {"TRANSFORM Sum(x) AS s SELECT a FROM t GROUP BY a PIVOT b", "crosstab query"},
        {"SELECT * FROM t WHERE id=[Forms]![Orders]![OrderID]", "form reference"},
        {"SELECT Format(d, \"yyyy\") FROM t", "function Format"},
        {"SELECT Nz(a) FROM t", "function Nz with 1 argument(s)"},
        {"SELECT TOP 5 PERCENT a FROM t", "TOP PERCENT"},
        {"SELECT a FROM t WHERE a IN (SELECT TOP 1 b FROM u)", "TOP in a subquery"},
        {"SELECT a FROM t WHERE d > #31/12/95#", "date literal #31/12/95#"},
        {"SELECT a FROM t WHERE s Like \"[A-C]*\"", "LIKE pattern '[A-C]*'"},
        {"SELECT a FROM t WHERE s = \"open", "unclosed string"},
        {"SELECT (a FROM t", "unbalanced parentheses"},
    };
    for (const auto& [access, reason] : cases)
    {
        SCOPED_TRACE(access);
        const AccessViewConversion result = ConvertAccessView(access, TargetName);
        EXPECT_EQ(result.reason, reason);
        // A refusal leaves no partly converted text that a caller could take for a result.
        EXPECT_EQ(result.text, "");
    }
}

TEST(AccessViewTextTest, NamesUsedAreTheFirstPartsOfNames)
{
    // The set holds the view's own name and the alias o beside the two tables, so its user has to
    // tell these apart. Column names stay out, and Order Subtotals, met twice, is there once.
    const AccessViewConversion result =
        ConvertAccessView("CREATE VIEW [Sales] AS SELECT [Order Subtotals].Subtotal, o.[Id] FROM [Order "
                          "Subtotals], Orders AS o",
                          TargetName);
    EXPECT_EQ(result.names, (std::set<std::string>{"Sales", "Order Subtotals", "o", "Orders"}));
}

} // namespace
