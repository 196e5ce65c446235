// Option sets: raw results, typed reads and writes with conversions and defaults, the exact trace
// lines of failures, ownership of stored values, and the parameter functions.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MVDBMain.h"
#include "TestDoubles.h"

namespace
{

// Calls the untyped GetOption through the interface pointer, so the tests see the bare result code
// and the stored address, without the conversions, defaults and traces of the typed GetOption
// functions.
int Raw(IMVDBOptionSet* set, const char* name, const char* key, void** out)
{
    return set->GetOption(name, key, out);
}

// A counted object that reports its own destruction through a flag held outside it, so a test can
// still check the outcome once the object is gone. The flag must outlive the probe.
class CProbe : public MVDBUnknownT<IMVDBUnknown>
{
public:
    explicit CProbe(bool* destroyed) : m_destroyed(destroyed) {}
    ~CProbe() override { *m_destroyed = true; }
    int Count() const { return m_refCount; }

private:
    bool* m_destroyed;
};

} // namespace

TEST(OptionSet, RawResultsAndTheFirstTypeWins)
{
    IMVDBPtr<MVDBOptionSet> set(new MVDBOptionSet);
    int p = 1;
    int q = 2;
    const char* intKey = MVDBTypeKey<int>();
    const char* boolKey = MVDBTypeKey<bool>();
    // A recognisable address placed in the output beforehand. If it is still there after a call,
    // GetOption did not write to the output.
    void* const untouched = &q;

    EXPECT_TRUE(set->IsEmpty());
    // Bad arguments give -3 for a null name, -4 for an empty name, -5 for a null key and -6 for an
    // empty key, and leave the output alone. A valid request for an absent name gives 1 and sets
    // the output to null.
    struct Case
    {
        const char* name;
        const char* key;
        int result;
        void* out;
    };
    // Before anything is stored.
    for (const Case& c :
         {Case{nullptr, intKey, -3, untouched}, Case{"", intKey, -4, untouched},
          Case{"A", nullptr, -5, untouched}, Case{"A", "", -6, untouched}, Case{"A", intKey, 1, nullptr}})
    {
        void* out = untouched;
        EXPECT_EQ(Raw(set, c.name, c.key, &out), c.result);
        EXPECT_EQ(out, c.out);
    }
    // SetOption reports the same four argument errors and stores nothing, which the IsEmpty check
    // below confirms. The last field of each case is not used here.
    for (const Case& c : {Case{nullptr, intKey, -3, nullptr}, Case{"", intKey, -4, nullptr},
                          Case{"A", nullptr, -5, nullptr}, Case{"A", "", -6, nullptr}})
        EXPECT_EQ(set->SetOption(c.name, c.key, &q), c.result);
    EXPECT_TRUE(set->IsEmpty());

    EXPECT_EQ(set->SetOption("A", intKey, &p), 0);
    EXPECT_FALSE(set->IsEmpty());
    // A name keeps the type it was first stored with. The refused write leaves &p in place, as the
    // reads below show.
    EXPECT_EQ(set->SetOption("A", boolKey, &q), -1); // the first type wins
    // Reading with the wrong key returns -1 but still hands out the stored address, so a caller
    // must check the result before using the pointer. The lower-case "a" is a different, absent
    // name.
    for (const Case& c :
         {Case{"A", intKey, 0, &p}, Case{"A", boolKey, -1, &p}, Case{"a", intKey, 1, nullptr}})
    {
        void* out = untouched;
        EXPECT_EQ(Raw(set, c.name, c.key, &out), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
    // GetOptionType writes the key only when the name exists: the failed lookup of "a" leaves the
    // earlier answer in place.
    std::string key = "unchanged";
    EXPECT_TRUE(set->GetOptionType("A", key));
    EXPECT_EQ(key, intKey);
    EXPECT_FALSE(set->GetOptionType("a", key));
    EXPECT_EQ(key, intKey);
    EXPECT_TRUE(set->HasOption("A"));
    EXPECT_FALSE(set->HasOption("a"));

    // A second write with the same key replaces the stored address, so the next read gives &q
    // instead of &p.
    EXPECT_EQ(set->SetOption("A", intKey, &q), 0);
    void* out = nullptr;
    EXPECT_EQ(Raw(set, "A", intKey, &out), 0);
    EXPECT_EQ(out, &q);

    // The body text is cleared on failure too. An absent body gives 1 and a body stored under
    // another type gives -1, and in both cases "old" is gone.
    std::string body = "old";
    EXPECT_EQ(set->get_BodyXML(body), 1);
    EXPECT_EQ(body, "");
    EXPECT_EQ(set->SetOption("BodyXML", intKey, &p), 0);
    body = "old";
    EXPECT_EQ(set->get_BodyXML(body), -1);
    EXPECT_EQ(body, "");
}

TEST(OptionSet, TypedAccessConvertsFallsBackAndTraces)
{
    // Every case works on a fresh set; names starting "Def" are put in the module's default set.
    struct Case
    {
        const char* title;
        // Returns the results and values as one line of text, so cases of quite different types
        // can share a single comparison.
        std::function<std::string(IMVDBOptionSet*)> act; // outcome as text
        std::string outcome;
        // The complete list of trace lines in order; an empty list means that the case must trace
        // nothing.
        std::vector<std::string> traces;
    };
    // Returns the code from SetOption, 0 on success and -1 on refusal, so a case can check the
    // write as well as the later read.
    auto setText = [](IMVDBOptionSet* s, const char* name, const char* value)
    {
        const std::string text(value);
        return SetOption<std::string>(s, name, &text);
    };
    // The "?" plays the same part as -99 in readInt: it survives when the read fails and writes
    // nothing.
    auto readText = [](IMVDBOptionSet* s, const char* name)
    {
        std::string text = "?";
        const bool ok = GetOption<std::string>(s, name, &text);
        return std::to_string(ok) + " " + text;
    };
    // The first number is the success flag and the second the value. Starting from -99 tells a
    // failed read, "0 -99", from a successful read of zero, "1 0".
    auto readInt = [](IMVDBOptionSet* s, const char* name)
    {
        int v = -99;
        const bool ok = GetOption<int>(s, name, &v);
        return std::to_string(ok) + " " + std::to_string(v);
    };
    auto readBool = [](IMVDBOptionSet* s, const char* name)
    {
        bool v = false;
        const bool ok = GetOption<bool>(s, name, &v);
        return std::to_string(ok) + " " + std::to_string(v);
    };
    // Shows which type the name holds after a converting write, since such a write must change the
    // value and not the type.
    auto typeOf = [](IMVDBOptionSet* s, const char* name)
    {
        std::string key;
        s->GetOptionType(name, key);
        return MVDBDemangleTypeName(key.c_str());
    };
    const std::string textType = MVDBTypeName<std::string>();

    const std::vector<Case> cases = {
        {"int read back",
         [&](IMVDBOptionSet* s)
         {
             const int v = 42;
             const int r = SetOption(s, "N", &v);
             return std::to_string(r) + " " + readInt(s, "N");
         },
         "0 1 42",
         {}},
        {"int from text",
         [&](IMVDBOptionSet* s)
         {
             // Conversion takes the leading digits and ignores the rest, so "42abc" reads as 42.
             // Text with no digits, as in the next case, reads as 0 and still counts as success.
             setText(s, "N", "42abc");
             return readInt(s, "N");
         },
         "1 42",
         {}},
        {"int from letters",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "N", "abc");
             return readInt(s, "N");
         },
         "1 0",
         {}},
        {"bool from Yes",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "B", "Yes");
             return readBool(s, "B");
         },
         "1 1",
         {}},
        {"bool from yes",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "B", "yes");
             return readBool(s, "B");
         },
         "1 1",
         {}},
        {"bool from true",
         [&](IMVDBOptionSet* s)
         {
             // "true" is not among the accepted words, so it reads as false. The read itself
             // succeeds, giving "1 0", and nothing is traced.
             setText(s, "B", "true");
             return readBool(s, "B");
         },
         "1 0",
         {}},
        {"bool from 2",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "B", "2");
             return readBool(s, "B");
         },
         "1 0",
         {}},
        {"double from text",
         [&](IMVDBOptionSet* s)
         {
             // As with integers, the number is read up to the first character that does not fit:
             // "2.5x" gives 2.5.
             setText(s, "D", "2.5x");
             double v = 0;
             GetOption(s, "D", &v);
             return std::to_string(v);
         },
         "2.500000",
         {}},
        {"unsigned long from text",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "U", "17");
             unsigned long v = 0;
             const bool ok = GetOption(s, "U", &v);
             return std::to_string(ok) + " " + std::to_string(v);
         },
         "1 17",
         {}},
        {"text from int",
         [&](IMVDBOptionSet* s)
         {
             const int v = 7;
             SetOption(s, "T", &v);
             return readText(s, "T");
         },
         "1 7",
         {}},
        {"text from double",
         [&](IMVDBOptionSet* s)
         {
             // A double becomes text without decimals and is rounded, not cut: 2.75 gives "3", not
             // "2".
             const double v = 2.75;
             SetOption(s, "T", &v);
             return readText(s, "T");
         },
         "1 3",
         {}},
        {"text from bool",
         [&](IMVDBOptionSet* s)
         {
             const bool v = true;
             SetOption(s, "T", &v);
             return readText(s, "T");
         },
         "1 1",
         {}},
        {"text from unsigned",
         [&](IMVDBOptionSet* s)
         {
             // This value is above the largest 32-bit signed integer, 2147483647. Formatting it as
             // signed would give -294967296, so the case fails if the unsigned type is lost on the
             // way.
             const unsigned v = 4000000000u;
             SetOption(s, "T", &v);
             return readText(s, "T");
         },
         "1 4000000000",
         {}},
        {"int written to text",
         [&](IMVDBOptionSet* s)
         {
             // The name already holds text, so the int is converted to "5" and stored as text; the
             // type does not switch to int.
             setText(s, "T", "x");
             const int v = 5;
             const int r = SetOption(s, "T", &v);
             return std::to_string(r) + " " + readText(s, "T") + " " + typeOf(s, "T");
         },
         "0 1 5 " + textType,
         {}},
        {"long written to text",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "T", "x");
             const long v = -7;
             SetOption(s, "T", &v);
             return readText(s, "T");
         },
         "1 -7",
         {}},
        {"text written to long",
         [&](IMVDBOptionSet* s)
         {
             // The opposite direction: the stored type is long, so the text "12" is parsed on
             // writing and the name stays a long with the value 12.
             const long v = 1;
             SetOption(s, "L", &v);
             const int r = setText(s, "L", "12");
             long back = 0;
             GetOption(s, "L", &back);
             return std::to_string(r) + " " + std::to_string(back) + " " + typeOf(s, "L");
         },
         "0 12 long",
         {}},
        {"text written to bool",
         [&](IMVDBOptionSet* s)
         {
             const bool v = false;
             SetOption(s, "B", &v);
             setText(s, "B", "YES");
             return readBool(s, "B") + " " + typeOf(s, "B");
         },
         "1 1 bool",
         {}},
        {"int read from double",
         [&](IMVDBOptionSet* s)
         {
             // Numbers are converted to and from text but not between each other. With int
             // requested and double stored, the read fails and -99 stays.
             const double v = 1.5;
             SetOption(s, "D", &v);
             return readInt(s, "D");
         },
         "0 -99",
         {"\nFAILED to get typed option. Unsupported option type (value type: int)"}},
        {"double written to int",
         [&](IMVDBOptionSet* s)
         {
             // The refused write must leave the earlier value alone, so the read that follows
             // still gives 3.
             const int v = 3;
             SetOption(s, "I", &v);
             const double d = 1.5;
             const int r = SetOption(s, "I", &d);
             const std::string back = readInt(s, "I");
             return std::to_string(r) + " " + back;
         },
         "-1 1 3",
         {"\nFAILED to set typed option. Unsupported option type (value type: double)"}},
        {"bool written to int",
         [&](IMVDBOptionSet* s)
         {
             const int v = 3;
             SetOption(s, "I", &v);
             const bool b = true;
             return std::to_string(SetOption(s, "I", &b));
         },
         "-1",
         {"\nFAILED to set typed option. Unsupported option type (value type: bool)"}},
        {"text written to double-less type",
         [&](IMVDBOptionSet* s)
         {
             // A version structure has no text form. The trace names the type of the value being
             // written, here the string type, not the stored type.
             const DB_VERSION_INFO v;
             SetOption(s, "V", &v);
             return std::to_string(setText(s, "V", "1"));
         },
         "-1",
         {"\nFAILED to set typed option. Unsupported option type (value type: " + textType + ")"}},
        {"text read from version",
         [&](IMVDBOptionSet* s)
         {
             const DB_VERSION_INFO v;
             SetOption(s, "V", &v);
             return readText(s, "V");
         },
         "0 ?",
         {"\nFAILED to get typed option. Unsupported option type (value type: " + textType + ")"}},
        {"version read back",
         [&](IMVDBOptionSet* s)
         {
             // Types without a text form still work when the stored and requested types are the
             // same. The two fields set here come back through the comparison of the whole
             // structures.
             DB_VERSION_INFO v;
             v.primary.DbmsType = 7;
             v.secondary.MajorVersion = 15;
             SetOption(s, "V", &v);
             DB_VERSION_INFO back;
             const bool ok = GetOption(s, "V", &back);
             return std::to_string(ok && back == v);
         },
         "1",
         {}},
        {"version written to text",
         [&](IMVDBOptionSet* s)
         {
             // When the stored type is text, the failure comes from the text conversion and is
             // traced as a "str option" line, unlike the "typed option" line of the two version
             // cases above.
             setText(s, "T", "x");
             const DB_VERSION_INFO v;
             return std::to_string(SetOption(s, "T", &v));
         },
         "-1",
         {"\nFAILED to set str option. Unsupported option type (type: DB_VERSION_INFO)"}},
        {"version read from text",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "T", "x");
             DB_VERSION_INFO v;
             return std::to_string(GetOption(s, "T", &v));
         },
         "0",
         {"\nFAILED to get str option. Unsupported option type (type: DB_VERSION_INFO)"}},
        {"missing everywhere", [&](IMVDBOptionSet* s) { return readInt(s, "Missing"); }, "0 -99", {}},
        {"default of the same type",
         [&](IMVDBOptionSet* s)
         {
             // The read falls back to the module's default set when the set itself lacks the name.
             // HasOption looks at the set alone, so it gives 0 although the read gives 11.
             const int v = 11;
             SetOption<int>(GetDefaultOptionSet(), "DefSame", &v);
             return readInt(s, "DefSame") + " " + std::to_string(s->HasOption("DefSame"));
         },
         "1 11 0",
         {}},
        {"default of another type",
         [&](IMVDBOptionSet* s)
         {
             // A default is not converted here: the double does not satisfy a read of int. The
             // failed default lookup is traced first, with its raw result -1, and then the failed
             // read, so two lines are expected.
             const double v = 1;
             SetOption<double>(GetDefaultOptionSet(), "DefOther", &v);
             return readInt(s, "DefOther");
         },
         "0 -99",
         {"\nFAILED to get default value for option DefOther (result: -1)",
          "\nFAILED to get typed option. Unsupported option type (value type: int)"}},
        {"own value before default",
         [&](IMVDBOptionSet* s)
         {
             // The default of 1 and the set's own value of 2 share a name; the own value must win
             // without a trace.
             const int d = 1;
             SetOption<int>(GetDefaultOptionSet(), "DefOwn", &d);
             const int v = 2;
             SetOption(s, "DefOwn", &v);
             return readInt(s, "DefOwn");
         },
         "1 2",
         {}},
        {"null set read",
         [&](IMVDBOptionSet*) { return readInt(nullptr, "X"); },
         "0 -99",
         {"\nFAILED to get option X (pObject is NULL)"}},
        {"null set write",
         [&](IMVDBOptionSet*)
         {
             // A null set is reported and answered with -1, or false for a read, before anything
             // is used through the pointer.
             const int v = 1;
             return std::to_string(SetOption<int>(nullptr, "X", &v));
         },
         "-1",
         {"\nFAILED to set option X (pObject is NULL)"}},
        {"empty name write",
         [&](IMVDBOptionSet* s)
         {
             // The typed function returns -1 whatever went wrong; the raw code, -4 for an empty
             // name, appears only in the trace. The empty name also explains the two spaces in the
             // expected line.
             const int v = 1;
             return std::to_string(SetOption(s, "", &v));
         },
         "-1",
         {"\nFAILED to set option  (type: int, result: -4)"}},
        {"empty name read",
         [&](IMVDBOptionSet* s) { return readInt(s, ""); },
         "0 -99",
         {"\nFAILED to get option  (result: -4)"}},
        {"pointer value",
         [&](IMVDBOptionSet* s)
         {
             // The pointer itself is the stored value, so the address comes back unchanged. It
             // works in both directions, but each use of a pointer type adds a warning line.
             int target = 3;
             int* p = &target;
             const int r = SetOption(s, "P", &p);
             int* back = nullptr;
             const bool ok = GetOption(s, "P", &back);
             return std::to_string(r) + " " + std::to_string(ok && back == &target);
         },
         "0 1",
         {"\nWARNING set option P (type is a pointer)", "\nWARNING get option P (type is a pointer)"}},
        {"counted pointer read from text",
         [&](IMVDBOptionSet* s)
         {
             setText(s, "T", "x");
             IMVDBPtr<IMVDBUnknown> p;
             return std::to_string(GetOption(s, "T", &p));
         },
         "0",
         {"\nFAILED to get str option. Unsupported option type (type: " +
          MVDBTypeName<IMVDBPtr<IMVDBUnknown>>() + ")"}},
    };

    // Each case gets its own log and its own set, so the expected traces hold nothing from other
    // cases. The default set is shared by the module, which is why the cases that fill it use
    // different names.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        CScopedRecordingLog log;
        IMVDBPtr<MVDBOptionSet> set(new MVDBOptionSet);
        EXPECT_EQ(c.act(set), c.outcome);
        EXPECT_EQ(log->traced, c.traces);
    }
}

TEST(OptionSet, FailuresAreSilentWithoutALog)
{
    // The test means nothing with a log installed, so it stops at once if an earlier test left one
    // behind.
    ASSERT_EQ(GetGlobalLog(), nullptr);
    int v = 1;
    EXPECT_FALSE(GetOption<int>(nullptr, "X", &v));
    EXPECT_EQ(SetOption<int>(nullptr, "X", &v), -1);
    EXPECT_EQ(v, 1);
}

TEST(OptionSet, FreesWhatTypedSettersAllocatedAndLeavesRawPointersAlone)
{
    // The flag and the raw integer are declared outside the inner block, so both can be checked
    // after the set is gone.
    bool destroyed = false;
    CProbe* probe = new CProbe(&destroyed);
    IMVDBPtr<CProbe> holder(probe);
    int raw = 9;
    {
        IMVDBPtr<MVDBOptionSet> set(new MVDBOptionSet);
        const IMVDBPtr<IMVDBUnknown> value(probe);
        EXPECT_EQ(SetOption(set.Get(), "Object", &value), 0);
        // The three references are the holder, the local value and the copy kept by the set.
        EXPECT_EQ(probe->Count(), 3);
        const std::string text = "body";
        EXPECT_EQ(SetOption(set.Get(), "Text", &text), 0);
        EXPECT_EQ(SetOption(set.Get(), "Text", &text), 0); // updated in place, still one value
        // This stores the caller's address without handing over ownership, so the set must not
        // free it when it goes away.
        EXPECT_EQ(set->SetOption("Raw", MVDBTypeKey<int>(), &raw), 0);
        const int seven = 7;
        // The type matches, so the typed setter writes into the existing storage, which here is
        // the caller's variable. That is why raw changes from 9 to 7.
        EXPECT_EQ(SetOption(set.Get(), "Raw", &seven), 0); // written through the caller's pointer
        EXPECT_EQ(raw, 7);

        // A raw pointer replacing a value the set owns frees that value.
        int other = 0;
        const int number = 1;
        EXPECT_EQ(SetOption(set.Get(), "Number", &number), 0);
        EXPECT_EQ(set->SetOption("Number", MVDBTypeKey<int>(), &other), 0);
    }
    // Leaving the block drops the local value and the set with its copy, taking the count from 3
    // to 1. A set that failed to free its copy would leave 2.
    EXPECT_EQ(probe->Count(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(raw, 7);
    holder.Clear();
    EXPECT_TRUE(destroyed);
}

TEST(OptionSet, OwnershipNeedsAStoredName)
{
    IMVDBPtr<MVDBOptionSet> set(new MVDBOptionSet);
    IMVDBPtr<IMVDBOptionOwner> owner;
    ASSERT_EQ(set->QueryInterface("IDIMVDBOptionOwner", owner.GetVoidAddressOf()), 0);
    // AdoptOption attaches a delete function to a name that is already stored. With nothing stored
    // it returns 1, and it uses the same -3 and -4 as the other calls for a null and an empty
    // name.
    EXPECT_EQ(owner->AdoptOption("Missing", &MVDBDeleteOptionValue<int>), 1);
    EXPECT_EQ(owner->AdoptOption(nullptr, &MVDBDeleteOptionValue<int>), -3);
    EXPECT_EQ(owner->AdoptOption("", &MVDBDeleteOptionValue<int>), -4);
    // A null delete function gives -5 even though the name is absent too, so the arguments are
    // checked before the lookup.
    EXPECT_EQ(owner->AdoptOption("Missing", nullptr), -5);
}

TEST(Params, ReadAndWriteObjectParameters)
{
    CScopedRecordingLog log;
    IMVDBPtr<MVDBOptionSet> object(new MVDBOptionSet);
    const std::string body = "<Body/>";
    std::string text;
    EXPECT_FALSE(GetParam(object, "BodyXML", &text)); // no body yet
    EXPECT_EQ(SetParam(object, "BodyXML", &body), 0);
    EXPECT_TRUE(GetParam(object, "BodyXML", &text));
    EXPECT_EQ(text, body);
    const int number = 5;
    // Only the exact spelling "BodyXML" reaches the body. This one stores a separate option and
    // leaves the body as it was.
    EXPECT_EQ(SetParam(object, "bodyxml", &number), 0); // another name: an ordinary option
    // Passes either when the read fails or when it gives other text; what matters is that the body
    // does not come back under this spelling.
    EXPECT_FALSE(GetParam(object, "bodyxml", &text) && text == body);

    const bool on = true;
    EXPECT_EQ(SetStrParam(object, "NeedDepend", &on), 0);
    bool flag = false;
    EXPECT_TRUE(GetStrParam(object, "NeedDepend", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(GetParam(object, "NeedDepend", &text));
    EXPECT_EQ(text, "1");

    const std::string digits = "12ab";
    // The text is converted when it is written: "12ab" is cut to 12, and reading it back as text
    // gives "12", not the original.
    EXPECT_EQ(SetParam(object, "Nullable", &digits), 0);
    int nullable = 0;
    EXPECT_TRUE(GetStrParam(object, "Nullable", &nullable));
    EXPECT_EQ(nullable, 12);
    EXPECT_TRUE(GetParamAsStr(object.Get(), "Nullable", &text));
    EXPECT_EQ(text, "12");
    EXPECT_TRUE(IsParamValid(object, "Nullable"));
    EXPECT_FALSE(IsParamValid(object, "nullable"));
    // An absent parameter returns false, leaves the variable at 12 and, as the empty trace list
    // below confirms, is not reported as an error.
    EXPECT_FALSE(GetStrParam(object, "Missing", &nullable));
    EXPECT_EQ(nullable, 12);
    EXPECT_TRUE(log->traced.empty());

    // With a null object each function fails with false or -1 and traces exactly one line, in call
    // order. The line names the static pointer type, since there is no object to ask.
    MVDBOptionSet* none = nullptr;
    const std::string type = MVDBTypeName<MVDBOptionSet*>();
    EXPECT_FALSE(GetParam(none, "X", &text));
    EXPECT_EQ(SetParam(none, "X", &text), -1);
    EXPECT_FALSE(GetStrParam(none, "X", &flag));
    EXPECT_EQ(SetStrParam(none, "X", &flag), -1);
    EXPECT_FALSE(IsParamValid(none, "X"));
    EXPECT_EQ(log->traced, (std::vector<std::string>{
                               "\nFAILED to get param. Unsupported object type (type: " + type + ")",
                               "\nFAILED to set param. Unsupported object type (type: " + type + ")",
                               "\nFAILED to get str param. Unsupported object type (type: " + type + ")",
                               "\nFAILED to set str option. Unsupported object type (type: " + type + ")",
                               "\nFAILED is param valid. Unsupported object type (type: " + type + ")",
                           }));
}

TEST(Params, ParseBoolTextAndProductNames)
{
    struct BoolCase
    {
        const char* text;
        bool value;
    };
    for (const BoolCase& c :
         {BoolCase{"1", true}, BoolCase{"Yes", true}, BoolCase{"YES", true}, BoolCase{"yes", true},
          BoolCase{"true", false}, BoolCase{"2", false}, BoolCase{"01", false}, BoolCase{"Yes ", false},
          BoolCase{"", false}, BoolCase{nullptr, false}})
    {
        // Starts from the opposite of the expected value, so a parser that left the output
        // untouched would fail every case, including the null one.
        bool value = !c.value;
        ParseBoolText(c.text, &value);
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "(null)");
    }

    struct NameCase
    {
        const char* name;
        int type;
        bool matches;
    };
    // Similar spellings are not interchangeable: "postgre" and "PostgreSQL" match type 7, while
    // "Postgres" matches 1. The pairs marked false check that a name is refused for a type that is
    // not its own.
    for (const NameCase& c :
         {NameCase{"mssql", 2, true}, NameCase{"mssql", 1, false}, NameCase{"ODBC", 2, false},
          NameCase{"cpp", 36, false}, NameCase{"COMMON", 5, true}, NameCase{"postgre", 7, true},
          NameCase{"PostgreSQL", 7, true}, NameCase{"Postgres", 1, true},
          NameCase{"windows_phone_xna", 82, true}, NameCase{"HPNONSTOP", 24, true}, NameCase{"DB2", 0, true},
          NameCase{"DB2", 36, false}})
        EXPECT_EQ(DbmsNameMatchesType(c.name, c.type), c.matches) << c.name << " " << c.type;
}
