// The dispatch layer: strict variant conversions, resolution by name, Invoke's codes, and calls
// from stylesheets that stop the transform with the function, the code and the argument position.
#include <gtest/gtest.h>

#include "MVDispatch.h"
#include "MVXslt.h"

namespace
{

using disp::Variant;
using disp::VarType;

// One row of the conversion table. Code is compared for every row. Text and Number count only when
// Code is kOk, and To picks which one: Text for a text target, Number for both Double and Int32
// targets. Rows that expect a failure therefore leave them at "" and 0.
struct ConversionCase
{
    Variant From;
    VarType To;
    int Code;
    std::string Text;
    double Number;
};

TEST(DispatchTest, ConversionsAreStrictForNumbersAndPlainForText)
{
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The overflow rows lie
    // just outside their targets: 4294967295 is above the Int32 maximum 2147483647, and 40000 is
    // above the Int16 maximum 32767. Text must be a number as a whole: blanks around it are
    // accepted, but trailing letters, an empty text, "nan" and hex are type mismatches.
    const ConversionCase cases[] = {
        {Variant::FromDouble(2), VarType::Text, disp::kOk, "2", 0},
        {Variant::FromDouble(2.5), VarType::Text, disp::kOk, "2.5", 0},
        {Variant::FromDouble(0.1), VarType::Text, disp::kOk, "0.1", 0},
        {Variant::FromInt32(-7), VarType::Text, disp::kOk, "-7", 0},
        {Variant(), VarType::Text, disp::kOk, "", 0},
        {Variant::FromText(" 12.5 "), VarType::Double, disp::kOk, "", 12.5},
        {Variant::FromText("1e3"), VarType::Double, disp::kOk, "", 1000},
        {Variant::FromText("abc"), VarType::Double, disp::DISP_E_TYPEMISMATCH, "", 0},
        {Variant::FromText("12abc"), VarType::Double, disp::DISP_E_TYPEMISMATCH, "", 0},
        {Variant::FromText(""), VarType::Double, disp::DISP_E_TYPEMISMATCH, "", 0},
        {Variant::FromText("nan"), VarType::Double, disp::DISP_E_TYPEMISMATCH, "", 0},
        {Variant::FromText("0x10"), VarType::Double, disp::DISP_E_TYPEMISMATCH, "", 0},
        {Variant::FromDouble(2.5), VarType::Int32, disp::kOk, "", 2},
        {Variant::FromDouble(3.5), VarType::Int32, disp::kOk, "", 4},
        {Variant::FromDouble(4294967295.0), VarType::Int32, disp::DISP_E_OVERFLOW, "", 0},
        {Variant::FromText("40000"), VarType::Int16, disp::DISP_E_OVERFLOW, "", 0},
        {Variant::FromText("x"), VarType::NodeSet, disp::DISP_E_TYPEMISMATCH, "", 0},
    };
    for (const ConversionCase& c : cases)
    {
        // ChangeType converts in place, so each row works on a copy; c.From stays unconverted for
        // the failure message.
        Variant value = c.From;
        EXPECT_EQ(c.Code, disp::ChangeType(value, c.To)) << c.From.Text << " " << c.From.Double;
        if (c.Code != disp::kOk)
            continue;
        EXPECT_EQ(c.To, value.Type);
        if (c.To == VarType::Text)
        {
            EXPECT_EQ(c.Text, value.Text);
        }
        else if (c.To == VarType::Double)
        {
            EXPECT_EQ(c.Number, value.Double);
        }
        else if (c.To == VarType::Int32)
        {
            EXPECT_EQ(c.Number, value.Int32);
        }
    }
}

// Holds a table of three members that get the ids 1, 2 and 3 in the order they are added; the
// tests invoke by those numbers, so a new member belongs after them.
class DispatchTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The signature "SD" has Invoke deliver a text and a double, which is why the body reads
        // a[0].Text and a[1].Double without looking at their types. The cast to int makes 8.0
        // print as "8", where std::to_string of a double would give "8.000000".
        table.Add({"Concat", "SD", 'S',
                   [this](std::vector<Variant>& a, Variant& out)
                   {
                       ++calls;
                       out =
                           Variant::FromText(a[0].Text + "/" + std::to_string(static_cast<int>(a[1].Double)));
                       return disp::kOk;
                   }});
        table.Add({"Nothing", "", '-', [](std::vector<Variant>&, Variant&) { return disp::kOk; }});
        // Sets its result before it fails, so a test can tell whether Invoke hands back the out
        // value together with the failing code.
        table.Add({"Fails", "", 'I',
                   [](std::vector<Variant>&, Variant& out)
                   {
                       out = Variant::FromInt32(7);
                       disp::SetErrorInfo("Test", "it broke");
                       return disp::kFail;
                   }});
    }
    // The caller's order in, the block's reverse order built.
    static disp::DispParams Params(std::vector<Variant> arguments)
    {
        disp::DispParams params;
        // The block holds the last argument first: {5, "8"} is stored as {"8", 5}. Positions that
        // Invoke reports count in this stored order.
        params.Arguments.assign(arguments.rbegin(), arguments.rend());
        return params;
    }

    disp::DispatchTable table;
    int calls = 0;
};

TEST_F(DispatchTableTest, NamesResolveWithoutCaseAndABatchStopsAtTheFirstUnknown)
{
    std::vector<int> ids;
    EXPECT_EQ(disp::kOk, table.GetIDsOfNames({"concat", "NOTHING", "fAiLs"}, ids));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ids);
    // Clears the ids of the batch before, so the zeros expected below can't be leftovers. "Fails"
    // would resolve to 3 by itself but stays 0 because it comes after the unknown name.
    ids.assign(3, 0);
    EXPECT_EQ(disp::DISP_E_UNKNOWNNAME, table.GetIDsOfNames({"Concat", "Missing", "Fails"}, ids));
    EXPECT_EQ((std::vector<int>{1, 0, 0}), ids);
    // A later member of a name already there answers to neither its name nor Find.
    EXPECT_EQ(4, table.Add({"CONCAT", "", '-', [](std::vector<Variant>&, Variant&) { return disp::kOk; }}));
    EXPECT_EQ(disp::kOk, table.GetIDsOfNames({"concat"}, ids));
    EXPECT_EQ(1, ids[0]);
    ASSERT_NE(nullptr, table.Find("CoNcAt"));
    EXPECT_EQ("Concat", table.Find("CoNcAt")->Name);
    // The trailing blank counts as part of the name; only case is ignored.
    EXPECT_EQ(nullptr, table.Find("Concat "));
    // The shadowed member keeps its own id and its spelling, though looking up its name leads to
    // id 1.
    EXPECT_EQ("CONCAT", table.NameOf(4));
}

TEST_F(DispatchTableTest, InvokeConvertsArgumentsAndAnswersTheDispatchCodes)
{
    // Starts with a value so that the checks on result show what Invoke wrote. The mismatch
    // further down must likewise clear the "5/8" left by the first call.
    Variant result = Variant::FromText("stale");
    disp::DispParams params = Params({Variant::FromDouble(5), Variant::FromText("8")});
    EXPECT_EQ(disp::kOk, table.Invoke(1, &params, &result, nullptr, nullptr));
    EXPECT_EQ("5/8", result.Text); // a number for a text arrives as text

    unsigned position = 99;
    params = Params({Variant::FromText("a"), Variant::FromText("abc")});
    EXPECT_EQ(disp::DISP_E_TYPEMISMATCH, table.Invoke(1, &params, &result, nullptr, &position));
    EXPECT_EQ(0u, position); // counted from the last argument
    EXPECT_EQ(VarType::Empty, result.Type);

    params = Params({Variant::FromText("a")});
    EXPECT_EQ(disp::DISP_E_BADPARAMCOUNT, table.Invoke(1, &params, &result, nullptr, nullptr));
    params = Params({Variant::FromText("a"), Variant::FromText("1"), Variant::FromText("2")});
    EXPECT_EQ(disp::DISP_E_BADPARAMCOUNT, table.Invoke(1, &params, &result, nullptr, nullptr));
    // Twenty-one arguments for the unknown id 99 answer with the count error, while the same id
    // without arguments answers member not found. The limit on the argument count is thus tested
    // before the id is looked up.
    params = Params(std::vector<Variant>(21));
    EXPECT_EQ(disp::DISP_E_BADPARAMCOUNT, table.Invoke(99, &params, &result, nullptr, nullptr));
    params = Params({});
    EXPECT_EQ(disp::DISP_E_MEMBERNOTFOUND, table.Invoke(99, &params, &result, nullptr, nullptr));
    EXPECT_EQ(disp::DISP_E_BADVARTYPE, table.Invoke(1, nullptr, &result, nullptr, nullptr));
    // A named argument is refused unless it is DISPID_PROPERTYPUT, which the next call passes to
    // the same member with success.
    params.NamedArguments = {5};
    EXPECT_EQ(disp::DISP_E_NONAMEDARGS, table.Invoke(2, &params, &result, nullptr, nullptr));
    params.NamedArguments = {disp::DISPID_PROPERTYPUT};
    EXPECT_EQ(disp::kOk, table.Invoke(2, &params, &result, nullptr, nullptr));
    EXPECT_EQ(VarType::Empty, result.Type); // a "none" result stays empty
    // Only the first call reached Concat; the refused ones were turned away before the function
    // ran.
    EXPECT_EQ(1, calls);
}

TEST_F(DispatchTableTest, AFailingFunctionKeepsItsOutValueAndFillsTheException)
{
    Variant result;
    disp::ExcepInfo exception;
    disp::DispParams params;
    EXPECT_EQ(disp::kFail, table.Invoke(3, &params, &result, &exception, nullptr));
    EXPECT_EQ(VarType::Int32, result.Type);
    EXPECT_EQ(7, result.Int32);
    EXPECT_EQ("it broke", exception.Description);
    EXPECT_EQ(disp::kFail, exception.Code);
}

// Builds the functions the stylesheets call. Reply keeps a reference to handedOut, so the caller's
// variable must outlive the table.
std::shared_ptr<disp::DispatchTable> StylesheetTable(std::shared_ptr<xmlDoc>& handedOut)
{
    auto table = std::make_shared<disp::DispatchTable>();
    table->Add({"Twice", "D", 'D',
                [](std::vector<Variant>& a, Variant& out)
                {
                    out = Variant::FromDouble(a[0].Double * 2);
                    return disp::kOk;
                }});
    // An 'N' argument arrives as nodes, not as serialised text, so the body can read the element
    // name directly. An empty node set has no first node and gives "".
    table->Add({"FirstName", "N", 'S',
                [](std::vector<Variant>& a, Variant& out)
                {
                    out = Variant::FromText(a[0].Nodes.Nodes.empty()
                                                ? ""
                                                : reinterpret_cast<const char*>(a[0].Nodes.Nodes[0]->name));
                    return disp::kOk;
                }});
    // Hands out a document and drops its own hold at once: the transform keeps it alive.
    table->Add({"Reply", "", 'N',
                [&handedOut](std::vector<Variant>&, Variant& out)
                {
                    handedOut = xml::CreateXMLDocument("<r><v>ok</v></r>");
                    out = Variant::FromDocument(handedOut);
                    handedOut.reset();
                    return disp::kOk;
                }});
    table->Add({"NotYet", "S", 'S',
                [](std::vector<Variant>&, Variant&)
                {
                    disp::SetErrorInfo("Test", "NotYet is not built yet");
                    return disp::kNotImplemented;
                }});
    return table;
}

// Evaluates one XPath expression in a fresh transformer, so no error or result carries over
// between calls. The expression is pasted unescaped into a double-quoted attribute: use single
// quotes for its strings, and no bare < or &. Success and error text come back through ok and
// error.
std::string RunExpression(const std::string& expression, const std::shared_ptr<disp::IDispatchObject>& table,
                          bool& ok, std::string& error)
{
    auto transformer = xml::CreateXMLTransformer(0);
    EXPECT_TRUE(transformer->LoadStylesheet(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:t=\"urn:Test\"><xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:value-of "
        "select=\"" +
        expression + "\"/></xsl:template></xsl:stylesheet>"));
    EXPECT_TRUE(transformer->LoadInput("<doc><item n=\"1\"/></doc>", ""));
    // Functions stays empty, so a name can be resolved only through Dispatch and an unknown one
    // has no fallback.
    xml::XsltExtensionObject object;
    object.NamespaceUri = "urn:Test";
    object.Dispatch = table;
    ok = transformer->Transform({object});
    error = transformer->GetLastErrorText();
    return transformer->GetResult();
}

TEST(DispatchXsltTest, StylesheetsCallByNameAndFailuresStopTheTransform)
{
    // Declared before the table, and so destroyed after it, because Reply writes to it through a
    // reference.
    std::shared_ptr<xmlDoc> handedOut;
    const std::shared_ptr<disp::IDispatchObject> table = StylesheetTable(handedOut);
    bool ok = false;
    std::string error;
    EXPECT_EQ("42", RunExpression("t:TWICE('21')", table, ok, error));
    EXPECT_TRUE(ok);
    EXPECT_EQ("item", RunExpression("t:firstname(//item)", table, ok, error));
    // The steps /r/v are evaluated after Reply has returned and dropped its own hold, so this
    // fails if the transform doesn't keep the document.
    EXPECT_EQ("ok", RunExpression("t:Reply()/r/v", table, ok, error));

    struct FailCase
    {
        const char* Expression;
        const char* Message;
    };
    // Each message is searched for as a part of the error text, so other text around it doesn't
    // matter. In the first row the single argument is also the last one, hence position 0.
    const FailCase failures[] = {
        {"t:Twice('abc')", "Twice failed: DISP_E_TYPEMISMATCH, argument 0 from the last"},
        {"t:Twice(1, 2)", "Twice failed: DISP_E_BADPARAMCOUNT"},
        {"t:Twice()", "Twice failed: DISP_E_BADPARAMCOUNT"},
        {"t:NotYet('x')", "NotYet failed: E_NOTIMPL: NotYet is not built yet"},
    };
    for (const FailCase& failure : failures)
    {
        RunExpression(failure.Expression, table, ok, error);
        EXPECT_FALSE(ok) << failure.Expression;
        EXPECT_NE(std::string::npos, error.find(failure.Message)) << error;
    }
    RunExpression("t:Missing()", table, ok, error);
    EXPECT_FALSE(ok);
}

} // namespace

namespace
{

// A counted object whose references the test can watch.
class CountedDispatch : public disp::IDispatch
{
public:
    // Starts at 0 rather than 1, so it counts just the references taken by variants. Release
    // deletes nothing, which lets the object live on the stack.
    int count = 0;
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int GetIDsOfNames(const std::vector<std::string>&, std::vector<int>&) override { return disp::kOk; }
    int Invoke(int, disp::DispParams*, Variant*, disp::ExcepInfo*, unsigned*) override { return disp::kOk; }
    std::string NameOf(int) const override { return std::string(); }
};

} // namespace

TEST(DispatchTest, ObjectsAreHeldCountedAndByReferenceArgumentsGoBack)
{
    CountedDispatch object;
    {
        Variant held = Variant::FromDispatch(&object);
        EXPECT_EQ(VarType::Dispatch, held.Type);
        Variant copy = held;
        // The variant and its copy share a single counted reference; copying adds none. The count
        // must return to 0 once both are gone at the end of the block.
        EXPECT_EQ(1, object.count);
        EXPECT_EQ(disp::DISP_E_TYPEMISMATCH, disp::ChangeType(copy, VarType::Text));
        EXPECT_EQ(disp::DISP_E_TYPEMISMATCH, disp::ChangeType(copy, VarType::Double));
        Variant text = Variant::FromText("x");
        EXPECT_EQ(disp::DISP_E_TYPEMISMATCH, disp::ChangeType(text, VarType::Dispatch));
    }
    EXPECT_EQ(0, object.count);
    EXPECT_EQ(VarType::Empty, Variant::FromDispatch(nullptr).Type);

    disp::DispatchTable table;
    // The lower-case letter marks the first argument as by reference, the upper-case one the
    // second as by value.
    table.Add({"Swap", "sS", '-',
               [](std::vector<Variant>& arguments, Variant&)
               {
                   std::swap(arguments[0].Text, arguments[1].Text);
                   return disp::kOk;
               }});
    disp::DispParams params;
    // Filled directly in stored order, last argument first, so the function sees "first" and then
    // "second". After the swap its first argument holds "second", which goes back to Arguments[1];
    // the "first" now in its by-value argument is dropped, and Arguments[0] keeps "second".
    params.Arguments = {Variant::FromText("second"), Variant::FromText("first")};
    ASSERT_EQ(disp::kOk, table.Invoke(1, &params, nullptr, nullptr, nullptr));
    EXPECT_EQ("second", params.Arguments[1].Text); // by reference: written back
    EXPECT_EQ("second", params.Arguments[0].Text); // by value: the caller's stays
}
