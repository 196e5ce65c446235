// The converter host's messages: field encodings, readers that distrust the peer, and the driver's
// answers to the host's callbacks over real database and object infos.
#include <gtest/gtest.h>

#include <cstring>

#include "CMVDBDatabaseInfo.h"
#include "ConverterHostProtocol.h"
#include "MVDBOptionAccess.h"
#include "SQLConverterWrapper.h"

using HostProtocol::Reader;
using HostProtocol::Writer;

namespace
{

using Bytes = std::vector<unsigned char>;

// Runs `fill` on a fresh writer and returns its bytes by value. `Bytes()` only gives a reference
// into the local writer, so the copy has to be made before the function ends. Tests use it for
// requests and for expected replies alike, which keeps both in the encoding that `Writer` defines.
Bytes Payload(const std::function<void(Writer&)>& fill)
{
    Writer writer;
    fill(writer);
    return writer.Bytes();
}

} // namespace

// Writes each field kind once and reads them back. The payload carries no field tags, so the reads
// must follow the writes in kind and order. The byte checks rest on the offsets: byte at 0, int16
// at 1, int32 at 3, double at 7, and the empty string's length at 15.
TEST(HostProtocolTest, FieldsRoundTripLittleEndian)
{
    const DB_VERSION_INFO version(7, 1, 15, 2, -1, -1, 36, -1, -1, -1, -1, -1);
    // An empty key and a negative value are legal entries and must survive the trip.
    const HostProtocol::DetailMap details = {{"22", 0}, {"", 1}, {"line 3", -5}};
    Writer writer;
    writer.Byte(1);
    writer.Int16(-2);
    writer.Int32(0x01020304);
    writer.Double(-0.5);
    writer.String("");
    writer.String("Grüße");
    writer.Version(version);
    writer.Map(details);
    // This is a reference to the writer's own buffer and the reader below points into it.
    // Appending to the writer after this could move the buffer and leave the reader with a
    // dangling pointer.
    const Bytes& bytes = writer.Bytes();
    // int32 0x01020304 lies after the byte and the int16, low byte first.
    EXPECT_EQ(Bytes({4, 3, 2, 1}), Bytes(bytes.begin() + 3, bytes.begin() + 7));
    // An empty string is its zero length and nothing else.
    EXPECT_EQ(Bytes({0, 0, 0, 0}), Bytes(bytes.begin() + 15, bytes.begin() + 19));

    Reader reader(bytes.data(), bytes.size());
    uint8_t b = 0;
    int16_t s = 0;
    int32_t i = 0;
    double d = 0;
    // Starts non-empty so that a read which skips a zero-length string without clearing the target
    // is noticed.
    std::string empty = "x";
    std::string text;
    DB_VERSION_INFO readVersion;
    HostProtocol::DetailMap readDetails;
    // The `&&` chain fixes the order of evaluation, so the fields are read exactly as written, and
    // the first failed read stops the rest.
    ASSERT_TRUE(reader.Byte(b) && reader.Int16(s) && reader.Int32(i) && reader.Double(d) &&
                reader.String(empty) && reader.String(text) && reader.Version(readVersion) &&
                reader.Map(readDetails));
    EXPECT_EQ(1, b);
    EXPECT_EQ(-2, s);
    EXPECT_EQ(0x01020304, i);
    EXPECT_EQ(-0.5, d);
    EXPECT_EQ("", empty);
    EXPECT_EQ("Grüße", text);
    EXPECT_EQ(version, readVersion);
    EXPECT_EQ(details, readDetails);
    // Nothing left over means that each read consumed exactly as many bytes as its write produced.
    EXPECT_EQ(0u, reader.Left());
}

// A failing text read empties its target, while a failing number read leaves the old value.
// Callers therefore have to look at the result or `Ok()` and not at the value.
TEST(HostProtocolTest, MalformedPayloadsFailTheReaderAndLeaveValues)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The first case lacks one byte of the length itself. The second decodes to -1, the third
    // claims 9 bytes with 2 left, and the last claims 2147483647, a length that must be compared
    // with the bytes left and not added to the position first.
    const Case cases[] = {
        {"short int32", {1, 2, 3}},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"length past the end", {9, 0, 0, 0, 'a', 'b'}},
        {"huge length", {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reader reader(c.bytes.data(), c.bytes.size());
        std::string text = "kept";
        EXPECT_FALSE(reader.String(text));
        EXPECT_TRUE(text.empty());
        // Once failed, the reader reads nothing more.
        int32_t value = 7;
        EXPECT_FALSE(reader.Int32(value));
        EXPECT_EQ(7, value);
        EXPECT_FALSE(reader.Ok());
    }
    // A map whose count promises more entries than the bytes can hold.
    const Bytes lying = Payload(
        [](Writer& w)
        {
            // The count claims a million entries, but only one follows: 4 bytes of length, 1 of
            // text and 4 of value. The map has to stay empty, so the one readable entry is not
            // handed out either.
            w.Int32(1000000);
            w.String("a");
            w.Int32(1);
        });
    Reader reader(lying.data(), lying.size());
    HostProtocol::DetailMap map;
    EXPECT_FALSE(reader.Map(map));
    EXPECT_TRUE(map.empty());
    // A version record cut short is not half-read.
    const Bytes cut = Payload(
        [](Writer& w)
        {
            w.Int32(7);
            w.Int32(1);
        });
    Reader versionReader(cut.data(), cut.size());
    DB_VERSION_INFO version;
    EXPECT_FALSE(versionReader.Version(version));
    // The record must still equal a default one. A read that stored each value into the caller's
    // record as it came would have left the 7 and the 1 behind.
    EXPECT_EQ(DB_VERSION_INFO(), version);
}

TEST(HostProtocolTest, RecordTextStaysInsideItsField)
{
    char text[128];
    // Fills the whole field with no terminator, the worst a peer can send. The copy must stop at
    // 128 characters instead of running on into the memory behind.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(std::string(128, 'x'), HostProtocol::RecordText(text));
    // Writes 15 characters and a terminator over the start, while the rest of the field still
    // holds 'x'. The text has to end at the first terminator and ignore that old content.
    std::strcpy(text, "CreateConverter");
    EXPECT_EQ("CreateConverter", HostProtocol::RecordText(text));
}

// Feeds request blocks straight into `AnswerHostCallback`, so neither a host process nor a shared
// section is involved. Each test gets its own handle table with one database info in it.
class HostCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_info = new CMVDBDatabaseInfo(7, 0, 15, 0);
        // The table counts its keys from 1, so the first object of a fresh table gets handle 1.
        // The bad-payload cases below write that handle as a literal 1, so nothing else may be
        // registered before it.
        m_handle = m_handles.Register(m_info.Get());
        ASSERT_NE(0, m_handle);
    }
    void TearDown() override { m_handles.Clear(); }

    Bytes Answer(int32_t code, const Bytes& request) { return AnswerHostCallback(code, request, m_handles); }
    // Builds the request with `Payload` and passes it to the overload above, so a test can give
    // its fields inline.
    Bytes Answer(int32_t code, const std::function<void(Writer&)>& fill)
    {
        return Answer(code, Payload(fill));
    }

    IMVDBPtr<CMVDBDatabaseInfo> m_info;
    HostHandleTable m_handles;
    int32_t m_handle = 0;
};

TEST_F(HostCallbackTest, CreatedObjectsAreLookedUpByIdWithTheirFlag)
{
    // The request holds the owner's handle, type, schema, name and an int16 flag, in that order.
    // The reply is a bare int32, the id of the new object.
    const auto create = [&](const char* name)
    {
        return Answer(HostProtocol::kCreateObject,
                      [&](Writer& w)
                      {
                          w.Int32(m_handle);
                          w.String("PROCEDURE");
                          w.String("hr");
                          w.String(name);
                          w.Int16(1);
                      });
    };
    const Bytes first = create("p1");
    ASSERT_EQ(4u, first.size());
    int32_t id = 0;
    Reader(first.data(), first.size()).Int32(id);
    EXPECT_NE(first, create("p2"));

    // Returns the result code and the handle of the object found. The result starts at -1, so a
    // reply that could not be read does not look like success.
    const auto byId = [&](int32_t objectId)
    {
        const Bytes reply = Answer(HostProtocol::kGetObjectById,
                                   [&](Writer& w)
                                   {
                                       w.Int32(m_handle);
                                       w.Int32(objectId);
                                   });
        Reader reader(reply.data(), reply.size());
        int32_t result = -1;
        int32_t handle = 0;
        EXPECT_TRUE(reader.Int32(result) && reader.Int32(handle));
        return std::make_pair(result, handle);
    };
    const auto found = byId(id);
    EXPECT_EQ(0, found.first);
    ASSERT_NE(0, found.second);
    // The object's options are reachable by its handle: created in the translator.
    const Bytes flag = Answer(HostProtocol::kGetLong,
                              [&](Writer& w)
                              {
                                  w.Int32(found.second);
                                  w.String("TargetObjectCreatedInTranslator");
                              });
    EXPECT_EQ(Bytes({1, 1, 0, 0, 0}), flag);
    // Looking up the same id again gives the same handle, since the table registers an object once
    // and then reuses its key.
    EXPECT_EQ(found.second, byId(id).second);
    // An id that no object has gives 100, which is different from the -1 given for a payload that
    // cannot be read.
    EXPECT_EQ(100, byId(id + 1000).first);
}

TEST_F(HostCallbackTest, OptionsAreReadAndWrittenInTheirWidths)
{
    // Sends handle, option name and value. `value` appends the last field, so one helper serves
    // setters of every width.
    const auto set = [&](int32_t code, const std::function<void(Writer&)>& value)
    {
        const Bytes request = Payload(
            [&](Writer& w)
            {
                w.Int32(m_handle);
                w.String("OPT");
                value(w);
            });
        // Setters answer nothing: the block holds the request again.
        EXPECT_EQ(request, Answer(code, request));
    };
    const auto get = [&](int32_t code, const char* name = "OPT")
    {
        return Answer(code,
                      [&](Writer& w)
                      {
                          w.Int32(m_handle);
                          w.String(name);
                      });
    };
    set(HostProtocol::kSetText, [](Writer& w) { w.String("value"); });
    EXPECT_EQ(Payload(
                  [](Writer& w)
                  {
                      w.Byte(1);
                      w.String("value");
                  }),
              get(HostProtocol::kGetText));
    EXPECT_EQ(Bytes({1}), get(HostProtocol::kHasOption));
    EXPECT_EQ(Bytes({0}), get(HostProtocol::kHasOption, "UNSET"));
    // Unset without default: ok 0 and an empty text; typed reads keep their width.
    EXPECT_EQ(Payload(
                  [](Writer& w)
                  {
                      w.Byte(0);
                      w.String("");
                  }),
              get(HostProtocol::kGetText, "UNSET"));
    // One ok byte and two value bytes. The double below takes 1 + 8 = 9, so the host can read a
    // reply of fixed size whether or not the option is set.
    EXPECT_EQ(Bytes({0, 0, 0}), get(HostProtocol::kGetUShort, "UNSET"));
    EXPECT_EQ(9u, get(HostProtocol::kGetDouble, "UNSET").size());

    // A second info gives "OPT" a clean start, as the first one already holds it as text. The
    // helpers capture the fixture by reference, so changing `m_handle` redirects them both.
    IMVDBPtr<CMVDBDatabaseInfo> other(new CMVDBDatabaseInfo());
    m_handle = m_handles.Register(other.Get());
    set(HostProtocol::kSetLong, [](Writer& w) { w.Int32(-42); });
    EXPECT_EQ(Payload(
                  [](Writer& w)
                  {
                      w.Byte(1);
                      w.Int32(-42);
                  }),
              get(HostProtocol::kGetLong));
    int stored = 0;
    // Reads the option from the object itself, past the callbacks, to show that the value was
    // stored in the driver's info and not merely echoed.
    const bool read = GetParam<CMVDBDatabaseInfo, int>(other.Get(), "OPT", &stored);
    EXPECT_TRUE(read);
    EXPECT_EQ(-42, stored);
}

TEST_F(HostCallbackTest, BadHandlesAndShortPayloadsGiveFailureValues)
{
    struct Case
    {
        const char* name;
        int32_t code;
        Bytes request;
        Bytes reply;
    };
    const Bytes unknownHandle = Payload(
        [](Writer& w)
        {
            w.Int32(999);
            w.String("OPT");
        });
    // Each failure reply keeps the layout of a successful one: an ok byte of 0 with an empty or
    // zero value, or -1 followed by handle 0. The host can then decode the answer without knowing
    // that the call failed.
    const Case cases[] = {
        {"text read, unknown handle", HostProtocol::kGetText, unknownHandle,
         Payload(
             [](Writer& w)
             {
                 w.Byte(0);
                 w.String("");
             })},
        {"text read, handle 0", HostProtocol::kGetText,
         Payload(
             [](Writer& w)
             {
                 // Handle 0 is what a null object registers as, so it must resolve to nothing.
                 w.Int32(0);
                 w.String("OPT");
             }),
         Payload(
             [](Writer& w)
             {
                 w.Byte(0);
                 w.String("");
             })},
        {"int read, short payload", HostProtocol::kGetLong, Bytes({1, 0}), Bytes({0, 0, 0, 0, 0})},
        {"case, unknown handle", HostProtocol::kGetIdentifierCase, Payload([](Writer& w) { w.Int32(5); }),
         Payload(
             [](Writer& w)
             {
                 w.Int32(-1);
                 w.Int32(0);
             })},
        {"object by id, lying length", HostProtocol::kGetObjectById, Bytes({0xFF, 0xFF}),
         Payload(
             [](Writer& w)
             {
                 w.Int32(-1);
                 w.Int32(0);
             })},
        {"create, string past the end", HostProtocol::kCreateObject,
         Payload(
             [&](Writer& w)
             {
                 // Handle 1 is valid here, so the failure comes from the text length of 500 with
                 // no bytes behind it.
                 w.Int32(1);
                 w.Int32(500);
             }),
         Payload([](Writer& w) { w.Int32(-1); })},
        {"query, no session", HostProtocol::kGetQuery,
         Payload(
             [&](Writer& w)
             {
                 // The handle resolves, but to a plain database info that is no session, so there
                 // is no query text to give.
                 w.Int32(1);
                 w.Int32(3);
                 w.String("T");
             }),
         Payload([](Writer& w) { w.String(""); })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reply, Answer(c.code, c.request));
    }
    // Setters on unknown handles and codes outside the table leave the block as it was.
    EXPECT_EQ(unknownHandle, Answer(HostProtocol::kSetText, unknownHandle));
    // 0 is a request code and not a callback, 75 and 151 lie just outside the callback range 76 to
    // 150, and 135 falls in the gap between 134 and 136.
    for (int32_t code : {0, 75, 135, 151, -1})
        EXPECT_EQ(unknownHandle, Answer(code, unknownHandle)) << code;
}

TEST_F(HostCallbackTest, IdentifierFactsAndTheQuoteWithSizeOnly)
{
    const Bytes caseReply = Answer(HostProtocol::kGetIdentifierCase, [&](Writer& w) { w.Int32(m_handle); });
    Reader reader(caseReply.data(), caseReply.size());
    int32_t result = -9;
    int32_t code = 0;
    ASSERT_TRUE(reader.Int32(result) && reader.Int32(code));
    int32_t direct = 0;
    EXPECT_EQ(m_info->get_IdentifierCase(&direct), result);
    EXPECT_EQ(direct, code);

    // The quote text: size-only gives the needed size alone; a small buffer gets a terminated cut.
    class QuotedInfo final : public CMVDBDatabaseInfo
    {
    public:
        // A fixed quote of two characters makes the sizes below predictable, whatever the real
        // info would answer.
        int GetIdentifierQuoteText(std::string& text) override
        {
            text = "[]";
            return 0;
        }
    };
    IMVDBPtr<QuotedInfo> quoted(new QuotedInfo());
    const int32_t handle = m_handles.Register(quoted.Get());
    // The size counts the terminator: 16 holds "[]" whole, 2 leaves room for "[" alone, and 0 for
    // nothing. The length in the reply stays 2 in all cases, so the host can tell that a text was
    // cut.
    const struct
    {
        uint8_t sizeOnly;
        int32_t size;
        const char* text;
    } cases[] = {{1, 0, ""}, {0, 16, "[]"}, {0, 2, "["}, {0, 0, ""}};
    for (const auto& c : cases)
    {
        const Bytes quote = Answer(HostProtocol::kGetIdentifierQuote,
                                   [&](Writer& w)
                                   {
                                       w.Int32(handle);
                                       w.Byte(c.sizeOnly);
                                       w.Int32(c.size);
                                   });
        EXPECT_EQ(Payload(
                      [&](Writer& w)
                      {
                          w.Int32(0);
                          w.String(c.text);
                          w.Int32(2);
                      }),
                  quote)
            << c.size;
    }
}
