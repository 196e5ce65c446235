// The driver's answers to the converter host's callbacks: database facts, objects and their
// options, and the driver's log and profiler. Every handle is looked up; a malformed callback gets
// the failure values of its reply and the serving thread goes on.
#include <cstring>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "SQLConverterWrapper.h"

using HostProtocol::Reader;
using HostProtocol::Writer;

namespace
{

// Answers the requests the converter host sends back to the driver while it works.
// AnswerHostCallback wraps the request in a Reader, and Answer picks the action by code, finds the
// object behind the handle, calls the driver and writes the reply fields in a fixed order.
// HostHandleTable, guarded by a lock, maps integers to objects and keeps them alive until Clear.
// As asks a found object for the interface an action needs and gives an empty pointer if the
// object is null or lacks it.
template <class I> IMVDBPtr<I> As(IMVDBOptionSet* object)
{
    IMVDBPtr<I> result;
    if (object != nullptr)
    {
        I* found = nullptr;
        if (object->QueryInterface(I::GetIDI(), reinterpret_cast<void**>(&found)) >= 0 && found != nullptr)
        {
            // The result takes hold of the object before the reference from QueryInterface is
            // given back; in the opposite order the object could vanish in between.
            result = found;
            found->Release();
        }
    }
    return result;
}

// A typed option read: the ok byte, then the value in the width of its type. The 32-bit integer
// codes read and write int and unsigned int, the 32-bit types of this platform.
template <class T, class Wire> void ReadOption(IMVDBOptionSet* set, const std::string& name, Writer& out)
{
    T value{};
    const bool ok = GetParam<IMVDBOptionSet, T>(set, name, &value);
    out.Byte(ok ? 1 : 0);
    // A failed read still sends a zero of full width, so the reply length depends on the type
    // alone: an unsigned short takes 1 + 2 bytes either way.
    const Wire wire = ok ? static_cast<Wire>(value) : Wire{};
    // Raw copies the value as it lies in memory, unlike Writer::Int32, which fixes the byte order,
    // so both sides must share the same layout.
    out.Raw(&wire, sizeof wire);
}

template <class T, class Wire> void WriteOption(IMVDBOptionSet* set, const std::string& name, Reader& in)
{
    Wire wire{};
    // A value that is cut short leaves the option as it was.
    if (!in.Raw(&wire, sizeof wire))
        return;
    // For bool, any wire byte other than 0 becomes true, so 2 counts as true.
    const T value = static_cast<T>(wire);
    SetParam<IMVDBOptionSet, T>(set, name, &value);
}

// The answer to one callback, or false when the callback has no reply (or is malformed).
bool Answer(int32_t code, Reader& in, Writer& out, HostHandleTable& handles)
{
    using namespace HostProtocol;
    int32_t handle = 0;
    std::string name;
    switch (code)
    {
    case kSetDbmsVersion:
    {
        DB_VERSION_INFO version = UndefinedVersion();
        if (!in.Int32(handle) || !in.Version(version))
            return false;
        if (auto session = As<IMVDBDatabaseSession>(handles.Find(handle)))
            session->set_DbmsVersion(&version);
        // Setting has no reply, whether or not the session was found.
        return false;
    }
    case kGetQuery:
    {
        int32_t kind = 0;
        std::string query;
        // The fields must be read in the order they were written; the chain stops at the first one
        // that fails. The reply is sent regardless, with an empty query on failure.
        if (in.Int32(handle) && in.Int32(kind) && in.String(name))
            if (auto session = As<IMVDBDatabaseSession>(handles.Find(handle)))
                session->GetQuery(query, kind, name.c_str());
        out.String(query);
        return true;
    }
    case kGetIdentifierCase:
    case kGetQuotedIdentifierCase:
    {
        // Stays -1 when the request is too short or the handle has no such interface, which lets
        // the host tell this from an answer of the driver.
        int32_t result = -1;
        int32_t value = 0;
        if (in.Int32(handle))
            if (auto info = As<IMVDBDatabaseInfo2>(handles.Find(handle)))
                result = code == kGetIdentifierCase ? info->get_IdentifierCase(&value)
                                                    : info->get_QuotedIdentifierCase(&value);
        out.Int32(result);
        out.Int32(value);
        return true;
    }
    case kGetIdentifierQuote:
    {
        uint8_t sizeOnly = 0;
        int32_t size = 0;
        int32_t result = -1;
        std::string text;
        int32_t needed = 0;
        if (in.Int32(handle) && in.Byte(sizeOnly) && in.Int32(size))
            if (auto info = As<IMVDBDatabaseInfo2>(handles.Find(handle)))
            {
                result = info->GetIdentifierQuoteText(text);
                // Taken before the text is cut, so the host learns the full length even when it
                // asked for the size alone or gave too little room.
                needed = static_cast<int32_t>(text.size());
                // At most size - 1 characters are sent: a text of 5 with size 4 is cut to 3, while
                // needed stays 5. With size 5 it is cut to 4, and with 6 it goes whole.
                if (sizeOnly)
                    text.clear();
                else if (size <= 0)
                    text.clear();
                else if (text.size() >= static_cast<size_t>(size))
                    text.resize(static_cast<size_t>(size) - 1);
            }
        out.Int32(result);
        out.String(text);
        out.Int32(needed);
        return true;
    }
    case kCreateObject:
    {
        std::string schema;
        std::string object;
        int16_t flags = 0;
        int32_t id = -1;
        if (in.Int32(handle) && in.String(name) && in.String(schema) && in.String(object) && in.Int16(flags))
            if (auto info = As<IMVDBDatabaseInfo2>(handles.Find(handle)))
                id = info->CreateObject(name.c_str(), schema.c_str(), object.c_str(), flags);
        out.Int32(id);
        return true;
    }
    case kGetObjectById:
    {
        int32_t id = 0;
        int32_t result = -1;
        int32_t objectHandle = 0;
        if (in.Int32(handle) && in.Int32(id))
            if (auto info = As<IMVDBDatabaseInfo2>(handles.Find(handle)))
            {
                IMVDBObjectInfo* object = nullptr;
                result = info->get_ObjectId(id, &object);
                if (object != nullptr)
                {
                    // The table must hold the object before the reference from get_ObjectId is
                    // released. The handle stays 0 if there was no object.
                    objectHandle = handles.Register(object);
                    object->Release();
                }
            }
        out.Int32(result);
        out.Int32(objectHandle);
        return true;
    }
    case kGetText:
    case kGetBool:
    case kGetChar:
    case kGetUShort:
    case kGetULong:
    case kGetLong:
    case kGetDouble:
    case kHasOption:
    {
        // These codes begin with the same two fields, so they are read once here; without them no
        // object is looked up.
        const bool read = in.Int32(handle) && in.String(name);
        IMVDBOptionSet* set = read ? handles.Find(handle) : nullptr;
        if (code == kHasOption)
        {
            out.Byte(set != nullptr && set->HasOption(name.c_str()) ? 1 : 0);
            return true;
        }
        if (!read)
            set = nullptr;
        switch (code)
        {
        case kGetText:
        {
            std::string value;
            const bool ok = GetParam<IMVDBOptionSet, std::string>(set, name, &value);
            out.Byte(ok ? 1 : 0);
            // The text field is written on failure too, since the host reads it after the ok byte
            // in both cases.
            out.String(ok ? value : std::string());
            break;
        }
        case kGetBool:
            ReadOption<bool, uint8_t>(set, name, out);
            break;
        case kGetChar:
            ReadOption<char, int8_t>(set, name, out);
            break;
        case kGetUShort:
            ReadOption<unsigned short, uint16_t>(set, name, out);
            break;
        case kGetULong:
            ReadOption<unsigned int, uint32_t>(set, name, out);
            break;
        case kGetLong:
            ReadOption<int, int32_t>(set, name, out);
            break;
        // Just kGetDouble gets here: the outer labels limit the codes and kHasOption has already
        // returned.
        default:
            ReadOption<double, double>(set, name, out);
            break;
        }
        return true;
    }
    case kSetText:
    case kSetBool:
    case kSetChar:
    case kSetUShort:
    case kSetULong:
    case kSetLong:
    case kSetDouble:
    {
        if (!in.Int32(handle) || !in.String(name))
            return false;
        IMVDBOptionSet* set = handles.Find(handle);
        switch (code)
        {
        case kSetText:
        {
            std::string value;
            // An unreadable text leaves the option alone instead of setting it to an empty string.
            if (in.String(value))
                SetParam<IMVDBOptionSet, std::string>(set, name, &value);
            break;
        }
        case kSetBool:
            WriteOption<bool, uint8_t>(set, name, in);
            break;
        case kSetChar:
            WriteOption<char, int8_t>(set, name, in);
            break;
        case kSetUShort:
            WriteOption<unsigned short, uint16_t>(set, name, in);
            break;
        case kSetULong:
            WriteOption<unsigned int, uint32_t>(set, name, in);
            break;
        case kSetLong:
            WriteOption<int, int32_t>(set, name, in);
            break;
        // Of the codes admitted by the outer labels, kSetDouble is the one left.
        default:
            WriteOption<double, double>(set, name, in);
            break;
        }
        return false;
    }
    case kLogPrint:
    case kLogConsole:
    case kLogTrace:
    case kLogWrite:
    {
        std::string text;
        if (!in.String(text))
            return false;
        // The text is passed as an argument and not as the format, so a percent sign in it is
        // printed as it stands.
        if (code == kLogPrint)
            LogPrintF("%s", text.c_str());
        else if (code == kLogConsole)
            LogConsolePrintF("%s", text.c_str());
        else if (code == kLogTrace)
            LogTraceF("%s", text.c_str());
        else if (ILog* log = GetGlobalLog())
            log->WriteLog(text.c_str());
        return false;
    }
    case kLogEnable:
    {
        uint8_t on = 0;
        if (in.Byte(on))
            LogEnable(on != 0);
        return false;
    }
    case kLogNotes:
        out.String(GetLogTroubleshootingNotes());
        return true;
    case kProfilePointId:
    {
        int32_t id = 0;
        if (in.String(name))
            id = GetProfilePointId(name.c_str());
        out.Int32(id);
        return true;
    }
    case kProfileEnter:
    case kProfileLeave:
    {
        int32_t id = 0;
        if (in.Int32(id))
            code == kProfileEnter ? ProfilePointEnter(id) : ProfilePointLeave(id);
        return false;
    }
    case kProfilerSaveSnapshot:
    case kProfilerStartTimer:
        if (in.String(name))
            code == kProfilerSaveSnapshot ? ProfilerSaveSnapshot(name.c_str())
                                          : ProfilerStartTimer(name.c_str());
        return false;
    case kProfilerReportSince:
    case kProfilerFormatTimer:
    {
        std::string text;
        if (in.String(name))
            text = code == kProfilerReportSince ? ProfilerReportSinceSnapshot(name.c_str())
                                                : ProfilerFormatTimer(name.c_str());
        out.String(text);
        return true;
    }
    case kProfilerGetTimerMs:
        // An unreadable name gives -1 in place of a time.
        out.Int32(in.String(name) ? ProfilerGetTimerMs(name.c_str()) : -1);
        return true;
    case kProfilerCallStack:
    {
        int32_t id = 0;
        out.String(in.Int32(id) ? GetProfilerCallStack(id) : std::string());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// An object keeps one handle however often it is registered: if it got 7, a second call returns 7
// and the next new object gets 8. Null gets 0. The plain pointer used as key in m_keys stays valid
// because m_objects holds the object; both maps must change together.
int32_t HostHandleTable::Register(IMVDBOptionSet* object)
{
    if (object == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto known = m_keys.find(object);
    if (known != m_keys.end())
        return known->second;
    const int32_t key = m_next++;
    m_objects[key] = object;
    m_keys[object] = key;
    return key;
}

// The caller gets a plain pointer without a reference, good for as long as the entry stays. Clear
// must therefore not run while an action still uses it.
IMVDBOptionSet* HostHandleTable::Find(int32_t handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_objects.find(handle);
    return found == m_objects.end() ? nullptr : found->second.Get();
}

void HostHandleTable::Clear()
{
    // The objects are moved out under the lock and released after it is dropped, so a destructor
    // that comes back to this table does not block on its own thread. m_next is not reset, so old
    // handles are not given out again.
    std::map<int32_t, IMVDBPtr<IMVDBOptionSet>> objects;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        objects.swap(m_objects);
        m_keys.clear();
    }
}

std::vector<unsigned char> AnswerHostCallback(int32_t code, const std::vector<unsigned char>& request,
                                              HostHandleTable& handles)
{
    Reader in(request.data(), request.size());
    Writer out;
    bool replied = false;
    try
    {
        replied = Answer(code, in, out, handles);
    }
    catch (...)
    {
        // An action that failed answers nothing: the host reads its request back.
        replied = false;
    }
    // Fields written before an exception are thrown away with the Writer, so the host does not see
    // half a reply.
    return replied ? out.Bytes() : request;
}
