// MigravaHost: runs the SQL converter for Migrava in a process of its own. Its only argument is the
// shared-memory section Migrava created; it serves Migrava's requests on "SqlConverterEvent" and
// asks Migrava for database facts, options, log lines and profiler counters on "MigravaEvent".
#include <libxml/parser.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "CObjectInfoT.h"
#include "ConverterHostProtocol.h"
#include "IMVDBSQLConverter.h"
#include "MVDBModule.h"
#include "MVDBResources.h"
#include "MVEProcess.h"

using HostProtocol::Reader;
using HostProtocol::Writer;

namespace
{

// Set by main for as long as callbacks are possible; while it is null, Call returns false without
// sending.
Mve::MVEProcessManager* g_manager = nullptr;

// One callback to Migrava; false (reply empty) when Migrava did not answer.
bool Call(int32_t code, const Writer& payload, std::vector<unsigned char>* reply = nullptr)
{
    // Covers the times before the connection is made and after it is taken down: a log line then
    // is dropped quietly.
    if (g_manager == nullptr || g_manager->eventClient->record == nullptr)
        return false;
    std::vector<unsigned char> bytes;
    std::string error;
    // A failed exchange does not return to the caller. _exit skips destructors and exit handlers,
    // which could otherwise call Migrava again. False therefore comes only from the missing
    // connection tested above.
    if (!HostProtocol::SendMessage(g_manager, code, "", payload, bytes, error))
    {
        // Migrava is gone: nothing is left to convert for.
        _exit(3);
    }
    // The reply is optional: callers that only notify Migrava pass no vector, and the bytes are
    // dropped.
    if (reply != nullptr)
        *reply = std::move(bytes);
    return true;
}

// Sends a one-string message and ignores the outcome; a null text goes out as an empty one.
void CallText(int32_t code, const char* text)
{
    Writer payload;
    payload.String(text ? text : "");
    Call(code, payload);
}

// The log of the converter: every line goes to Migrava's log.
class HostLog final : public MVDBUnknownT<ILog>
{
public:
    // The switch has no effect here: Trace sends its line regardless.
    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { CallText(HostProtocol::kLogPrint, text); }
    void PrintConsole(const char* text) override { CallText(HostProtocol::kLogConsole, text); }
    void Trace(const char* text) override { CallText(HostProtocol::kLogTrace, text); }
    void TraceV(const char* format, va_list args) override
    {
        // Formatted on this side, because a va_list means nothing in another process; only the
        // finished text is sent.
        std::string text;
        Mve::FormatStringV(text, format, args);
        Trace(text.c_str());
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char* text) override { CallText(HostProtocol::kLogWrite, text); }
    void SetEnabled(bool on) override
    {
        Writer payload;
        payload.Byte(on ? 1 : 0);
        Call(HostProtocol::kLogEnable, payload);
    }
    // Unlike the printing methods this one needs an answer; without a connection the notes are
    // empty.
    std::string GetTroubleshootingNotes() override
    {
        std::vector<unsigned char> reply;
        std::string text;
        if (Call(HostProtocol::kLogNotes, Writer(), &reply))
        {
            Reader reader(reply.data(), reply.size());
            reader.String(text);
        }
        return text;
    }
    void TraceDetail(const char* text) override { Trace(text); }
};

// Options of a Migrava object, read and written through callbacks; values read are kept here so
// the pointer handed out stays valid until the same option is read again.
template <class Base> class RemoteOptions : public Base
{
public:
    // The handle comes first and the other arguments go on to Base. Handle 0 stands for no Migrava
    // object, and the options are then those of Base.
    template <class... Args>
    explicit RemoteOptions(int32_t handle, Args&&... args)
        : Base(std::forward<Args>(args)...), m_handle(handle)
    {
    }

    // The type key selects the request code and the width on the wire; a type not listed here is
    // left to Base. Returns 0 with a pointer to the stored value, or 1 when Migrava has no such
    // option or the reply is too short. The pointer belongs to this object and must not be freed
    // by the caller.
    int GetOption(const char* name, const char* typeKey, void** value) override
    {
        if (name == nullptr || typeKey == nullptr || value == nullptr || m_handle == 0)
            return Base::GetOption(name, typeKey, value);
        // A string, so that the comparisons below go by the characters of the key and not by its
        // address.
        const std::string key = typeKey;
        if (key == MVDBTypeKey<std::string>())
            return Read<std::string>(HostProtocol::kGetText, name, value);
        if (key == MVDBTypeKey<bool>())
            return Read<bool, uint8_t>(HostProtocol::kGetBool, name, value);
        if (key == MVDBTypeKey<char>())
            return Read<char, int8_t>(HostProtocol::kGetChar, name, value);
        if (key == MVDBTypeKey<unsigned short>())
            return Read<unsigned short, uint16_t>(HostProtocol::kGetUShort, name, value);
        // unsigned long has eight bytes on 64-bit Linux but travels as four, so the wire type is
        // named separately. The same holds for long below.
        if (key == MVDBTypeKey<unsigned long>())
            return Read<unsigned long, uint32_t>(HostProtocol::kGetULong, name, value);
        // Shares the request code of unsigned long; the two differ only in the type the value is
        // stored as here.
        if (key == MVDBTypeKey<unsigned int>())
            return Read<unsigned int, uint32_t>(HostProtocol::kGetULong, name, value);
        if (key == MVDBTypeKey<long>())
            return Read<long, int32_t>(HostProtocol::kGetLong, name, value);
        if (key == MVDBTypeKey<int>())
            return Read<int, int32_t>(HostProtocol::kGetLong, name, value);
        if (key == MVDBTypeKey<double>())
            return Read<double, double>(HostProtocol::kGetDouble, name, value);
        return Base::GetOption(name, typeKey, value);
    }

    // Sends the value to Migrava, then takes over the pointer through Keep. For the listed types
    // value must therefore come from new with exactly that type, and the result is 0 whatever
    // Migrava answered.
    int SetOption(const char* name, const char* typeKey, void* value) override
    {
        if (name == nullptr || typeKey == nullptr || value == nullptr || m_handle == 0)
            return Base::SetOption(name, typeKey, value);
        const std::string key = typeKey;
        if (key == MVDBTypeKey<std::string>())
        {
            Writer payload;
            payload.Int32(m_handle);
            payload.String(name);
            // The text is copied into the message before Keep runs, since Keep may free the value
            // held until now.
            payload.String(*static_cast<const std::string*>(value));
            Call(HostProtocol::kSetText, payload);
            Keep<std::string>(name, value);
            return 0;
        }
        if (key == MVDBTypeKey<bool>())
            return Write<bool, uint8_t>(HostProtocol::kSetBool, name, value);
        if (key == MVDBTypeKey<char>())
            return Write<char, int8_t>(HostProtocol::kSetChar, name, value);
        if (key == MVDBTypeKey<unsigned short>())
            return Write<unsigned short, uint16_t>(HostProtocol::kSetUShort, name, value);
        if (key == MVDBTypeKey<unsigned long>())
            return Write<unsigned long, uint32_t>(HostProtocol::kSetULong, name, value);
        if (key == MVDBTypeKey<unsigned int>())
            return Write<unsigned int, uint32_t>(HostProtocol::kSetULong, name, value);
        if (key == MVDBTypeKey<long>())
            return Write<long, int32_t>(HostProtocol::kSetLong, name, value);
        if (key == MVDBTypeKey<int>())
            return Write<int, int32_t>(HostProtocol::kSetLong, name, value);
        if (key == MVDBTypeKey<double>())
            return Write<double, double>(HostProtocol::kSetDouble, name, value);
        return Base::SetOption(name, typeKey, value);
    }

    // Without a connection held stays 0, so the option counts as absent.
    bool HasOption(const char* name) override
    {
        if (name == nullptr || m_handle == 0)
            return Base::HasOption(name);
        Writer payload;
        payload.Int32(m_handle);
        payload.String(name);
        std::vector<unsigned char> reply;
        uint8_t held = 0;
        if (Call(HostProtocol::kHasOption, payload, &reply))
        {
            Reader reader(reply.data(), reply.size());
            reader.Byte(held);
        }
        return held != 0;
    }

    // Base is asked first, so an option stored locally reports its exact type, and Migrava is
    // asked only about names Base does not know.
    bool GetOptionType(const char* name, std::string& typeKey) override
    {
        if (Base::GetOptionType(name, typeKey))
            return true;
        // Options held by Migrava are read as text unless asked for otherwise.
        if (m_handle != 0 && HasOption(name))
        {
            typeKey = MVDBTypeKey<std::string>();
            return true;
        }
        return false;
    }

    // Prefers the "BodyXML" option in Migrava and falls back to Base when there is none. The text
    // is copied out, because the pointer from GetOption lasts only until that option is read or
    // set again.
    int get_BodyXML(std::string& text) override
    {
        void* value = nullptr;
        if (m_handle == 0 || GetOption("BodyXML", MVDBTypeKey<std::string>(), &value) != 0)
            return Base::get_BodyXML(text);
        text = *static_cast<const std::string*>(value);
        return 0;
    }

protected:
    // Protected, so that no one can delete an object through this base type.
    ~RemoteOptions() override = default;

    // Names the object on Migrava's side and begins each option message; 0 means there is none.
    int32_t m_handle;

private:
    // The reply is one byte telling whether the option exists, then the value: a string, or
    // exactly sizeof(Wire) raw bytes. An unsigned long is thus read as four bytes into a uint32_t
    // and widened to T.
    template <class T, class Wire = T> int Read(int32_t code, const char* name, void** value)
    {
        Writer payload;
        payload.Int32(m_handle);
        payload.String(name);
        std::vector<unsigned char> reply;
        if (!Call(code, payload, &reply))
            return 1;
        Reader reader(reply.data(), reply.size());
        uint8_t ok = 0;
        if (!reader.Byte(ok) || ok == 0)
            return 1;
        // Filled completely before it goes into m_values. A short reply leaves early, so a pointer
        // handed out before for this name stays valid.
        auto stored = std::make_shared<T>();
        if constexpr (std::is_same_v<T, std::string>)
        {
            if (!reader.String(*stored))
                return 1;
        }
        else
        {
            // Raw bytes are copied without conversion, so both processes must agree on width and
            // byte order.
            Wire wire{};
            if (!reader.Raw(&wire, sizeof wire))
                return 1;
            *stored = static_cast<T>(wire);
        }
        // Replacing the entry frees the previous value of this name, which ends the life of the
        // pointer given out for it.
        m_values[name] = stored;
        *value = stored.get();
        return 0;
    }

    // The counterpart of Read, with the handle, the name and the raw value in one message. A long
    // or unsigned long is cut to 32 bits here, so its value has to fit.
    template <class T, class Wire> int Write(int32_t code, const char* name, void* value)
    {
        Writer payload;
        payload.Int32(m_handle);
        payload.String(name);
        const Wire wire = static_cast<Wire>(*static_cast<const T*>(value));
        payload.Raw(&wire, sizeof wire);
        Call(code, payload);
        // Comes last because it may take ownership of value, which the lines above still read.
        Keep<T>(name, value);
        return 0;
    }

    // A stored value is handed to the set that stores it: a new one is kept (and freed) here.
    template <class T> void Keep(const char* name, void* value)
    {
        // The test matters when a caller sets the very pointer that is already held: wrapping it
        // in a second shared_ptr would free it twice.
        std::shared_ptr<void>& held = m_values[name];
        if (held.get() != value)
            held = std::shared_ptr<T>(static_cast<T*>(value));
    }

    // Keyed by name alone, so reading an option as another type replaces the earlier value. Each
    // shared_ptr<void> remembers how to delete the type it was created with.
    std::map<std::string, std::shared_ptr<void>> m_values;
};

// A Migrava object info: its options live in Migrava.
class HostObjectInfo final : public RemoteOptions<CPlainObjectInfo>
{
public:
    explicit HostObjectInfo(int32_t handle) : RemoteOptions<CPlainObjectInfo>(handle) {}
};

// A Migrava database info: identifier facts, objects and options come from Migrava; the rest is
// the standalone info of its product and version.
class HostDatabaseInfo final : public RemoteOptions<CMVDBDatabaseInfo>
{
public:
    HostDatabaseInfo(int32_t handle, const DB_VERSION_INFO& version)
        : RemoteOptions<CMVDBDatabaseInfo>(handle, version)
    {
    }

    int get_IdentifierCase(int32_t* identifierCase) override
    {
        return CaseOf(HostProtocol::kGetIdentifierCase, identifierCase);
    }
    int get_QuotedIdentifierCase(int32_t* identifierCase) override
    {
        return CaseOf(HostProtocol::kGetQuotedIdentifierCase, identifierCase);
    }
    // The reply holds a result code and then the text. A missing handle, a missing connection or a
    // short reply gives -1.
    int GetIdentifierQuoteText(std::string& text) override
    {
        Writer payload;
        payload.Int32(m_handle);
        payload.Byte(0);
        payload.Int32(64);
        std::vector<unsigned char> reply;
        int32_t result = -1;
        if (m_handle != 0 && Call(HostProtocol::kGetIdentifierQuote, payload, &reply))
        {
            Reader reader(reply.data(), reply.size());
            if (!reader.Int32(result) || !reader.String(text))
                result = -1;
        }
        return result;
    }
    // Asks Migrava to make the object and returns its id, which get_ObjectId turns into an object.
    // Null names are sent as empty strings and flags is cut to 16 bits; without a handle or
    // connection the id is -1.
    int CreateObject(const char* kindName, const char* schema, const char* name, int32_t flags) override
    {
        Writer payload;
        payload.Int32(m_handle);
        payload.String(kindName ? kindName : "");
        payload.String(schema ? schema : "");
        payload.String(name ? name : "");
        payload.Int16(static_cast<int16_t>(flags));
        std::vector<unsigned char> reply;
        int32_t id = -1;
        if (m_handle != 0 && Call(HostProtocol::kCreateObject, payload, &reply))
        {
            Reader reader(reply.data(), reply.size());
            reader.Int32(id);
        }
        return id;
    }
    // Turns an id into a counted object: Migrava answers with a result and a handle, and the
    // handle gets a local wrapper. A null object pointer gives -4. On success the caller owns one
    // reference and must release it.
    int get_ObjectId(int32_t id, IMVDBObjectInfo** object) override
    {
        if (object == nullptr)
            return -4;
        *object = nullptr;
        Writer payload;
        payload.Int32(m_handle);
        payload.Int32(id);
        std::vector<unsigned char> reply;
        int32_t result = -1;
        int32_t handle = 0;
        if (m_handle == 0 || !Call(HostProtocol::kGetObjectById, payload, &reply))
            return -1;
        Reader reader(reply.data(), reply.size());
        if (!reader.Int32(result) || !reader.Int32(handle))
            return -1;
        // Migrava's result is passed on unchanged. With result 0 and handle 0 the method returns 0
        // but leaves *object null, so callers must test the pointer too.
        if (result != 0 || handle == 0)
            return result;
        // One wrapper per handle: a repeated request gets the same object, and with it the option
        // values already kept there. The map holds its own reference besides the one added for the
        // caller.
        IMVDBPtr<HostObjectInfo>& held = m_objects[handle];
        if (!held)
            held = new HostObjectInfo(handle);
        *object = held.Get();
        (*object)->AddRef();
        return 0;
    }

private:
    // Shared by both case queries, which differ only in the request code. A null pointer gives -4;
    // no handle, no connection or a short reply gives -1.
    int CaseOf(int32_t code, int32_t* value)
    {
        if (value == nullptr)
            return -4;
        Writer payload;
        payload.Int32(m_handle);
        std::vector<unsigned char> reply;
        int32_t result = -1;
        if (m_handle != 0 && Call(code, payload, &reply))
        {
            Reader reader(reply.data(), reply.size());
            if (!reader.Int32(result) || !reader.Int32(*value))
                result = -1;
        }
        return result;
    }

    // Entries are not removed one by one, so a wrapper lives at least as long as this database
    // info.
    std::map<int32_t, IMVDBPtr<HostObjectInfo>> m_objects;
};

// What the host holds between requests.
struct HostState
{
    IMVDBPtr<IMVDBSQLConverter2> converter;
    IMVDBPtr<HostLog> log;
    // The result of the one load attempt, kept so that later requests can report the same failure.
    int loadResult = 0;
    // Says that loading was tried, not that it worked: a failed load is not repeated.
    bool loaded = false;

    // Loads the converter library on first use and returns null if that failed, also on later
    // calls.
    IMVDBSQLConverter2* Converter()
    {
        if (!loaded)
        {
            loaded = true;
            // The error object is released unread; loadResult is what the reply passes on.
            IMVDBErrorInfo* error = nullptr;
            loadResult = CreateLibraryInstance("MVDBSQLConverter.dll", IMVDBSQLConverter2::GetIDI(),
                                               converter.GetVoidAddressOf(), &error);
            if (error != nullptr)
                error->Release();
        }
        return converter.Get();
    }

    // Asks the converter for its second interface on each call. The pointer is empty when there is
    // no converter or it lacks that interface.
    IMVDBPtr<IMVDBSQLTranslatorInfo> TranslatorInfo()
    {
        IMVDBPtr<IMVDBSQLTranslatorInfo> info;
        if (IMVDBSQLConverter2* c = Converter())
            c->QueryInterface(IMVDBSQLTranslatorInfo::GetIDI(), info.GetVoidAddressOf());
        return info;
    }
};

// One request: the reply, in the layout of its code.
void Handle(HostState& state, int32_t code, Reader& in, Writer& out)
{
    using namespace HostProtocol;
    // Whatever its code, the first request handled triggers the load.
    IMVDBSQLConverter2* converter = state.Converter();
    if (converter == nullptr)
    {
        // Keeps the reply negative even if the load returned 0 or more without giving a converter.
        out.Int32(state.loadResult < 0 ? state.loadResult : -1);
        return;
    }
    std::string text;
    int32_t number = 0;
    // Requests answered by the converter itself come first. Codes not listed here fall through to
    // the second switch, which needs the translator info interface.
    switch (code)
    {
    // The load above has already done the work, so reaching this point means success.
    case kCreateConverter:
        out.Int32(0);
        return;
    case kSetLog:
    {
        // Starts as 1, so the log is attached only when the request says so explicitly.
        uint8_t none = 1;
        in.Byte(none);
        // One log object serves the whole run; it is kept in the state because it may be switched
        // off and on again.
        if (!none && !state.log)
            state.log = new HostLog();
        // Lines of the converter's own modules reach Migrava's log too.
        SetGlobalLog(none ? nullptr : state.log.Get());
        out.Int32(converter->set_Log(none ? nullptr : state.log.Get()));
        return;
    }
    case kSetProfiler:
        // Profiler counters stay with Migrava: the converter here runs without one.
        out.Int32(converter->set_Profiler(nullptr));
        return;
    case kSetIniFilePath:
        in.String(text);
        out.Int32(converter->set_IniFilePath(text.c_str()));
        return;
    case kSetSourceDatabaseInfo:
    case kSetTargetDatabaseInfo:
    {
        int32_t handle = 0;
        DB_VERSION_INFO version;
        // Both parts must be readable before an info is built; otherwise the converter keeps the
        // one it has.
        if (!in.Int32(handle) || !in.Version(version))
        {
            out.Int32(-1);
            return;
        }
        // The host keeps no reference of its own: the local one is dropped at the end of this
        // case.
        IMVDBPtr<HostDatabaseInfo> info(new HostDatabaseInfo(handle, version));
        out.Int32(code == kSetSourceDatabaseInfo ? converter->set_SourceDatabaseInfo(info.Get())
                                                 : converter->set_TargetDatabaseInfo(info.Get()));
        return;
    }
    case kInit:
        in.String(text);
        out.Int32(converter->Init(text.c_str()));
        return;
    case kSetSourceQueryText:
        in.String(text);
        out.Int32(converter->set_SourceQuery(text.c_str()));
        return;
    case kSetSourceQueryObject:
    {
        in.String(text);
        // Stays empty for an empty text or one libxml2 cannot parse, and is passed on that way.
        // The options keep the parser off the network and silent, and xmlFreeDoc is handed over to
        // free the document.
        MVDBXmlDocument tree;
        if (!text.empty())
            if (xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
                tree = MVDBXmlDocument(doc, xmlFreeDoc);
        out.Int32(converter->set_SourceQuery(tree));
        return;
    }
    case kParse:
        out.Int32(converter->Parse());
        return;
    case kConvert:
        out.Int32(converter->Convert());
        return;
    case kGetSourceXMLQuery:
    {
        // The call must come before the reply is put together, because it is what fills text.
        const int result = converter->get_SourceXMLQuery(text);
        out.Int32(result);
        out.String(text);
        return;
    }
    case kGetTargetQuery:
    {
        // Starts as 1, so only an explicit 0 gets the text; otherwise the reply carries an empty
        // string and the length.
        uint8_t noBuffer = 1;
        int32_t size = 0;
        in.Byte(noBuffer);
        in.Int32(size);
        unsigned needed = 0;
        // The first call passes no buffer and learns the length; the second fetches the text.
        int result = converter->get_TargetQuery(nullptr, 0, &needed);
        if (!noBuffer && result >= 0)
        {
            // One character more than the length leaves room for the closing NUL: a query of 10
            // characters gets a buffer of 11.
            std::string buffer(static_cast<size_t>(needed) + 1, '\0');
            result = converter->get_TargetQuery(&buffer[0], needed + 1, &needed);
            // Taken through c_str, so the spare NUL at the end is not sent along.
            text.assign(buffer.c_str());
        }
        out.Int32(result);
        out.String(text);
        out.Int32(static_cast<int32_t>(needed));
        return;
    }
    case kTranslatorAddParameter:
    {
        // Despite its name, the third string is handed to the converter like the other two.
        std::string value;
        std::string unused;
        in.String(text);
        in.String(value);
        in.String(unused);
        out.Int32(converter->TranslatorAddParameter(text.c_str(), value.c_str(), unused.c_str()));
        return;
    }
    case kGetLastError:
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        const int result = converter->get_LastError(error.GetAddressOf());
        // These defaults give the reply the same five parts when there is no error object: result,
        // code 0, two empty texts and an empty map.
        int errorCode = 0;
        std::string description;
        std::string native;
        DetailMap details;
        if (error)
        {
            error->get_Code(&errorCode);
            unsigned length = 0;
            // Asks for the length first, as for the target query; the native text below is fetched
            // the same way.
            error->get_Description(nullptr, 0, &length);
            description.assign(length + 1, '\0');
            error->get_Description(&description[0], length + 1, &length);
            // Cuts the string at its first NUL, which drops the extra character added for the
            // terminator.
            description.resize(std::strlen(description.c_str()));
            length = 0;
            error->get_NativeInfo(nullptr, 0, &length);
            native.assign(length + 1, '\0');
            error->get_NativeInfo(&native[0], length + 1, &length);
            native.resize(std::strlen(native.c_str()));
            MVDBErrorDetailList* list = nullptr;
            // Each detail is paired with its position, so the list's order is still known after
            // the transfer.
            if (error->get_List(&list) == 0 && list != nullptr)
                for (size_t i = 0; i < list->size(); ++i)
                    details.emplace_back((*list)[i], static_cast<int32_t>(i));
        }
        out.Int32(result);
        out.Int32(errorCode);
        out.String(description);
        out.String(native);
        out.Map(details);
        return;
    }
    case kGetNormalizeNameReport:
    {
        const int result = converter->get_NormalizeNameReport(text, {}, {}, {});
        out.Int32(result);
        out.String(text);
        return;
    }
    case kSetConverterDevelopmentMode:
        in.Int32(number);
        out.Int32(converter->set_ConverterDevelopmentMode(number));
        return;
    case kSetConvertingObject:
    {
        int32_t handle = 0;
        in.Int32(handle);
        // Stays empty for handle 0, so the converter is given a null object.
        IMVDBPtr<HostObjectInfo> object;
        if (handle != 0)
            object = new HostObjectInfo(handle);
        out.Int32(converter->set_ConvertingObject(object.Get()));
        return;
    }
    default:
        break;
    }
    // Reached only by codes the first switch does not know.
    IMVDBPtr<IMVDBSQLTranslatorInfo> info = state.TranslatorInfo();
    if (!info)
    {
        out.Int32(-1);
        return;
    }
    int16_t flag = 0;
    switch (code)
    {
    case kSetTranslatorStartStageNumber:
    case kSetTranslatorDevelopmentMode:
    case kSetTranslatorParseOnlyMode:
    case kSetTraceMode:
    case kSetConversionStage:
    case kSetObjectId:
        // An unreadable number is answered with -1 and no setter is called, so the earlier value
        // stays.
        if (!in.Int32(number))
        {
            out.Int32(-1);
            return;
        }
        // The last branch takes what is left, here kSetObjectId. A code added to the labels above
        // needs its own branch too, or its number would be set as the object id.
        out.Int32(code == kSetTranslatorStartStageNumber  ? info->set_TranslatorStartStageNumber(number)
                  : code == kSetTranslatorDevelopmentMode ? info->set_TranslatorDevelopmentMode(number)
                  : code == kSetTranslatorParseOnlyMode   ? info->set_TranslatorParseOnlyMode(number)
                  : code == kSetTraceMode                 ? info->set_TraceMode(number)
                  : code == kSetConversionStage           ? info->set_ConversionStage(number)
                                                          : info->set_ObjectId(number));
        return;
    case kSetStatFlag:
        in.Int16(flag);
        out.Int32(info->set_StatFlag(flag));
        return;
    case kSetQueryName:
    case kSetOutputFolder:
    case kSetInputFolder:
    case kSetBuildVersion:
    case kSetExecuteFolder:
    case kSetAbsoluteInputFolder:
        if (!in.String(text))
        {
            out.Int32(-1);
            return;
        }
        // Built like the number chain: the last branch serves kSetAbsoluteInputFolder, so a new
        // label needs a branch of its own.
        out.Int32(code == kSetQueryName       ? info->set_QueryName(text.c_str())
                  : code == kSetOutputFolder  ? info->set_OutputFolder(text.c_str())
                  : code == kSetInputFolder   ? info->set_InputFolder(text.c_str())
                  : code == kSetBuildVersion  ? info->set_BuildVersion(text.c_str())
                  : code == kSetExecuteFolder ? info->set_ExecuteFolder(text.c_str())
                                              : info->set_AbsoluteInputFolder(text.c_str()));
        return;
    // An unknown code still gets a reply, so the caller reads -1 and not its own request.
    default:
        out.Int32(-1);
        return;
    }
}

// Runs once per request: it reads the block the record names, lets Handle build the answer and
// writes that back under the same name. It returns 0 throughout; failures travel inside the reply.
int Serve(Mve::EventRecord* record, void* context)
{
    auto* state = static_cast<HostState*>(context);
    // A stop request returns before its payload is looked at, and no reply block is written.
    if (record->code == HostProtocol::kStop)
        return 0;
    const std::string payloadName = HostProtocol::RecordText(record->payloadName);
    Mve::MVBuffer buffer;
    // A block that cannot be read counts as an empty request, so the request is still handled and
    // answered.
    if (!g_manager->segment->ReadBuffer(&buffer, payloadName.c_str()))
        buffer.size = 0;
    // A separate copy, so the Reader does not depend on the block that the reply will replace.
    const std::vector<unsigned char> request(buffer.data, buffer.data + buffer.size);
    Reader in(request.data(), request.size());
    Writer out;
    Handle(*state, record->code, in, out);
    g_manager->segment->WriteBlock(out.Bytes().data(), static_cast<unsigned>(out.Bytes().size()),
                                   payloadName.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The host never outlives the program that started it.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that ends after the prctl call. A changed parent id
    // shows that it ended before, and the host then leaves by itself.
    if (getppid() != parent || argc != 2)
        return 2;
    // libxml2 wants its global state set up once from the main thread before other threads may use
    // it.
    xmlInitParser();
    Mve::MVEProcessManager manager;
    g_manager = &manager;
    if (!manager.OpenSharedMemory(argv[1]))
    {
        std::fprintf(stderr, "MigravaHost: cannot open the shared memory %s\n", argv[1]);
        return 2;
    }
    // Declared after manager and so destroyed before it.
    HostState state;
    // Has to come before the server starts, since handling a request may already call back to
    // Migrava.
    manager.ConnectClient(HostProtocol::kDriverRecord);
    manager.SetCallback(&Serve, &state);
    // The teardown below relies on this call returning only after the last request has been
    // served.
    manager.StartServer(HostProtocol::kHostRecord, false);
    // Done first, so the global log no longer points at the HostLog when that is released.
    SetGlobalLog(nullptr);
    // Released before the log it was given, and while g_manager is still set, so callbacks it
    // makes on the way out can still reach Migrava.
    state.converter.Clear();
    state.log.Clear();
    // manager is about to be destroyed; a callback arriving later finds null here and is dropped.
    g_manager = nullptr;
    return 0;
}
