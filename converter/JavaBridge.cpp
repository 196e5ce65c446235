// The Java bridge: native methods of com.migrava.bridge.Dispatch and Variant. Java objects hold
// keys into one process-wide handle table (a native pointer does not fit the classes' int
// fields); a stale or unknown key acts as 0. Strings cross as UTF-16, converted to and from UTF-8.
#include <jni.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "CMVDBSQLConverter.h"
#include "ConverterText.h"
#include "MVDBManager.h"
#include "MVDBResources.h"
#include "MVDispatch.h"

// Lets Java create the translator's automation object, call its operations and exchange values
// with it. createInstance puts the object in the table; invokev copies the Variants passed to it
// into an argument list, makes the call, copies them back and returns a new Variant, which the
// conversion methods then read. The release methods drop the table's hold on an object.
// g_tableMutex covers only table access, and where both locks are needed g_invokeMutex is taken
// first.
#define MV_JNI extern "C" JNIEXPORT

namespace
{

// One native object behind a Java key: a dispatch (one reference) or a variant.
struct Slot
{
    // Both members are shared pointers, so a copied Slot keeps its object alive even after the key
    // has been removed.
    std::shared_ptr<disp::IDispatch> Dispatch;
    std::shared_ptr<disp::Variant> Value;
};

// Guards g_table and g_nextKey. It is not recursive, so code that may come back to the table must
// not run while it is held.
std::mutex g_tableMutex;
std::unordered_map<jint, Slot> g_table;
// The last key handed out; unsigned, so that counting past the maximum wraps to 0 instead of being
// undefined.
uint32_t g_nextKey = 0;
// The translator's module state has no lock of its own: one call at a time.
std::recursive_mutex g_invokeMutex;

// Stores the slot under a fresh key that is never 0, because 0 in a Java field means that there is
// no object.
jint AddSlot(Slot slot)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    jint key = 0;
    // After a wrap the counter can meet 0 or keys still in use, and both are passed over. Counts
    // from 0x80000000 up become negative keys, which are as valid as positive ones.
    do
        key = static_cast<jint>(++g_nextKey);
    while (key == 0 || g_table.count(key) != 0);
    g_table.emplace(key, std::move(slot));
    return key;
}

// Answers a copy, taken under the lock. The caller can go on using the object while another thread
// releases its key; key 0 or an unknown key gives an empty Slot.
Slot FindSlot(jint key)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    const auto found = key != 0 ? g_table.find(key) : g_table.end();
    return found != g_table.end() ? found->second : Slot();
}

// Takes the key out of the table; the object itself lives on while a running call or another
// holder still has a pointer to it. An unknown key is ignored.
void RemoveSlot(jint key)
{
    // Declared outside the locked block because destroying the object can run a Release that is
    // not under this function's control, and the thread must not hold the table lock then.
    Slot removed;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        const auto found = g_table.find(key);
        if (found == g_table.end())
            return;
        removed = std::move(found->second);
        g_table.erase(found);
    }
    // The reference goes when `removed` does, outside the table lock.
}

// Takes an additional reference and gives it back when the last copy of the pointer goes. The
// object must not be null. Where a reference is already owned, as after QueryInterface in
// createInstance, this would add one too many.
std::shared_ptr<disp::IDispatch> HoldDispatch(disp::IDispatch* object)
{
    object->AddRef();
    return std::shared_ptr<disp::IDispatch>(object, [](disp::IDispatch* held) { held->Release(); });
}

// A null Java string reads as empty text. The UTF-16 units are fetched because JNI's own UTF
// functions use modified UTF-8, which encodes NUL and characters above U+FFFF differently.
std::string ReadString(JNIEnv* env, jstring text)
{
    if (text == nullptr)
        return std::string();
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    return ConverterText::Utf16ToUtf8(units.data(), units.size());
}

// The length is passed along, so embedded NULs survive. A null answer means that the JVM could not
// create the string and has an exception pending.
jstring MakeString(JNIEnv* env, const std::string& text)
{
    const std::u16string units = ConverterText::Utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Leaves a BridgeException pending in the JVM. It does not stop the native code, so callers must
// return right after it.
void Raise(JNIEnv* env, jint code, const std::string& message)
{
    // The first exception wins; most JNI functions, FindClass among them, must not be called while
    // one is pending.
    if (env->ExceptionCheck())
        return;
    jclass type = env->FindClass("com/migrava/bridge/BridgeException");
    // A failed lookup has already left its own Java exception pending, and that one reaches the
    // caller instead.
    if (type == nullptr)
        return;
    jmethodID constructor = env->GetMethodID(type, "<init>", "(ILjava/lang/String;)V");
    if (constructor == nullptr)
        return;
    // CreateAutomationObject throws an empty string where it has no particular message, and the
    // general text is used then.
    jstring text = MakeString(env, message.empty() ? std::string("Java/COM Error") : message);
    if (text == nullptr)
        return;
    jobject exception = env->NewObject(type, constructor, code, text);
    if (exception != nullptr)
        env->Throw(static_cast<jthrowable>(exception));
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(type);
}

// Reads a key field of a Java object. A null object gives 0, and so does a missing field, though
// that also leaves a Java exception pending.
jint GetKey(JNIEnv* env, jobject object, const char* field)
{
    if (object == nullptr)
        return 0;
    jclass type = env->GetObjectClass(object);
    jfieldID id = env->GetFieldID(type, field, "I");
    env->DeleteLocalRef(type);
    return id != nullptr ? env->GetIntField(object, id) : 0;
}

// Unlike GetKey, this needs an object that is not null.
void SetKey(JNIEnv* env, jobject object, const char* field, jint key)
{
    jclass type = env->GetObjectClass(object);
    jfieldID id = env->GetFieldID(type, field, "I");
    env->DeleteLocalRef(type);
    if (id != nullptr)
        env->SetIntField(object, id, key);
}

// Null when the Java object is null, was released or holds an unknown key; each caller has to test
// for that.
std::shared_ptr<disp::Variant> VariantOf(JNIEnv* env, jobject variant)
{
    return FindSlot(GetKey(env, variant, "m_pVariant")).Value;
}

// True when a tracer (a debugger) is attached to this process.
bool UnderTracer()
{
    // Linux reports the tracer's process id here, 0 when there is none; atoi skips the tab after
    // the colon. If the file cannot be read, the answer is false.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}

#ifdef MV_BRIDGE_TEST_OPERATIONS
// Test build: the automation object with three more operations in front of it. "AppendByRef"
// (text by reference) appends "!" to its argument; "LastNamedArgument" answers the named argument
// of the call before it (0 for none); "HandleCount" answers the size of the handle table.
class CTestDispatch final : public disp::IDispatch
{
public:
    // The handlers that capture this stay in m_table, so the object must remain at its address for
    // as long as it lives.
    explicit CTestDispatch(std::shared_ptr<disp::IDispatch> inner) : m_inner(std::move(inner))
    {
        m_table.Add({"AppendByRef", "s", '-',
                     [](std::vector<disp::Variant>& arguments, disp::Variant&)
                     {
                         arguments[0].Text += "!";
                         return disp::kOk;
                     }});
        m_table.Add({"LastNamedArgument", "", 'I',
                     [this](std::vector<disp::Variant>&, disp::Variant& out)
                     {
                         // Invoke updates m_lastNamed only after the handler has run, so this
                         // still sees the value of the previous call.
                         out.Int32 = m_lastNamed;
                         return disp::kOk;
                     }});
        m_table.Add({"HandleCount", "", 'I',
                     [](std::vector<disp::Variant>&, disp::Variant& out)
                     {
                         // Runs inside invokev with g_invokeMutex already held, which fits the
                         // lock order. The count covers dispatches and variants alike.
                         std::lock_guard<std::mutex> lock(g_tableMutex);
                         out.Int32 = static_cast<int32_t>(g_table.size());
                         return disp::kOk;
                     }});
    }
    int AddRef() override { return ++m_count; }
    // The count starts at 0, so the first holder must call AddRef, as HoldDispatch does. The count
    // is kept in a local because the member is gone after the delete.
    int Release() override
    {
        const int count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    // The test operations are looked up first, so they hide inner operations of the same name.
    // Their ids are moved up by kOwnBase to tell them from the inner object's.
    int GetIDsOfNames(const std::vector<std::string>& names, std::vector<int>& ids) override
    {
        if (m_table.GetIDsOfNames(names, ids) == disp::kOk)
        {
            ids[0] += kOwnBase;
            return disp::kOk;
        }
        return m_inner->GetIDsOfNames(names, ids);
    }
    int Invoke(int id, disp::DispParams* params, disp::Variant* result, disp::ExcepInfo* exception,
               unsigned* argumentError) override
    {
        const int named =
            params != nullptr && !params->NamedArguments.empty() ? params->NamedArguments[0] : 0;
        // Id 100002 goes to the own table as 2, while 100000 and below go to the inner object
        // unchanged.
        const int code = id > kOwnBase
                             ? m_table.Invoke(id - kOwnBase, params, result, exception, argumentError)
                             : m_inner->Invoke(id, params, result, exception, argumentError);
        m_lastNamed = named;
        return code;
    }
    std::string NameOf(int id) const override
    {
        return id > kOwnBase ? m_table.NameOf(id - kOwnBase) : m_inner->NameOf(id);
    }

private:
    // The inner object's ids must not exceed this value, or its calls would land in the own table.
    static constexpr int kOwnBase = 100000;
    std::shared_ptr<disp::IDispatch> m_inner;
    disp::DispatchTable m_table;
    std::atomic<int> m_count{0};
    int m_lastNamed = 0;
};
#endif

// Creates the converter, gives it an unconnected session and answers the translator's automation
// object; a failure throws the message to raise.
IMVDBUnknown* CreateAutomationObject()
{
    IMVDBPtr<IMVDBSQLConverter> converter;
    IMVDBPtr<CMVDBSQLConverter> component(new CMVDBSQLConverter);
    component->QueryInterface(IMVDBSQLConverter::GetIDI(), converter.GetVoidAddressOf());
    component.Clear();

    const std::string manager = CMVDBSQLConverter::ModuleFolder() + "/mvdbodbc.dll";
    IMVDBPtr<IMVDBManager2> odbc;
    const int loaded =
        CreateLibraryInstance(manager.c_str(), IMVDBManager2::GetIDI(), odbc.GetVoidAddressOf(), nullptr);
    char message[256];
    if (loaded != 0 || !odbc)
    {
        // Only the code -10 is reported as a library that could not be loaded; other failures,
        // including a null result, count as a failed creation.
        if (loaded == -10)
            std::snprintf(message, sizeof message, "Database manager library %s couldn't be loaded.",
                          "mvdbodbc.dll");
        else
            std::snprintf(message, sizeof message, "Database manager couldn't be created.");
        throw std::string(message);
    }
    IMVDBPtr<IMVDBDatabaseSession> session;
    if (odbc->CreateDatabaseSession(session.GetAddressOf()) != 0 || !session)
        throw std::string();
    odbc.Clear();
    if (converter->set_SourceDatabaseInfo(session.Get()) < 0)
        throw std::string("MVDBNSQLConverter set_SourceDatabaseInfo failed\n");
    void* automation = nullptr;
    if (converter->QueryInterface("urn:DatabaseInfo", &automation) < 0 || automation == nullptr)
        throw std::string();
    session.Clear();
    converter.Clear();
    // The caller owns this reference and must Release it, as createInstance does on both its
    // success and its failure path.
    return static_cast<IMVDBUnknown*>(automation);
}

} // namespace

MV_JNI void JNICALL Java_com_migrava_bridge_Dispatch_createInstance(JNIEnv* env, jobject self, jstring progId)
{
    try
    {
        const std::string id = ReadString(env, progId);
        // SIGTRAP ends a process that does not handle it, so it is raised only when a tracer is
        // there to catch it.
        if (id.compare(0, 23, "MIGRAVA.Convertor.Debug") == 0 && UnderTracer())
            std::raise(SIGTRAP);
        // Only the first 17 characters count, so the debug id and ids with any other suffix are
        // accepted too.
        if (id.compare(0, 17, "MIGRAVA.Convertor") != 0)
        {
            Raise(env, -1, "Unknown ProgID: " + id);
            return;
        }
        IMVDBUnknown* automation = nullptr;
        // Catches only the messages thrown as strings; other exceptions go on to the outer
        // handler.
        try
        {
            automation = CreateAutomationObject();
        }
        catch (const std::string& message)
        {
            Raise(env, -1, message);
            return;
        }
        disp::IDispatch* dispatch = nullptr;
        const int asked =
            automation->QueryInterface(disp::IDispatch::GetIDI(), reinterpret_cast<void**>(&dispatch));
        if (asked < 0 || dispatch == nullptr)
        {
            automation->Release();
            Raise(env, asked < 0 ? asked : -1, "Can't QI object for IDispatch");
            return;
        }
        Slot slot;
        // Takes over the reference that QueryInterface returned, so there is no AddRef here.
        slot.Dispatch =
            std::shared_ptr<disp::IDispatch>(dispatch, [](disp::IDispatch* held) { held->Release(); });
#ifdef MV_BRIDGE_TEST_OPERATIONS
        slot.Dispatch = HoldDispatch(new CTestDispatch(slot.Dispatch));
#endif
        // The slot has its own reference by now, so the one from creation can go.
        automation->Release();
        // A second createInstance on the same Java object replaces the first. The old key is
        // dropped only after the new object exists, so a failed attempt leaves the old one usable.
        const jint old = GetKey(env, self, "m_pDispatch");
        if (old != 0)
            RemoveSlot(old);
        SetKey(env, self, "m_pDispatch", AddSlot(std::move(slot)));
    }
    catch (...)
    {
        // A C++ exception must not leave a native method, so it is turned into a Java one; the
        // number prints as 0031.
        char message[64];
        std::snprintf(message, sizeof message, "[Migrava] %04dLN Unknown exception.", 31);
        Raise(env, -1, message);
    }
}

// Calls one operation by name or, when name is null, by dispId. The unnamed integer is ignored. A
// released or null Dispatch gives null without an exception.
MV_JNI jobject JNICALL Java_com_migrava_bridge_Dispatch_invokev(JNIEnv* env, jclass, jobject dispatchObject,
                                                                jstring name, jint dispId, jint, jint flags,
                                                                jobjectArray arguments,
                                                                jintArray argumentErrors)
{
    try
    {
        const std::shared_ptr<disp::IDispatch> dispatch =
            FindSlot(GetKey(env, dispatchObject, "m_pDispatch")).Dispatch;
        if (!dispatch)
            return nullptr;
        // The flags are not handed on to Invoke; within the range, only the value 4 changes the
        // call.
        if (flags < 1 || flags > 4)
        {
            char message[64];
            std::snprintf(message, sizeof message, "Invalid wFlags: %d", static_cast<int>(flags));
            Raise(env, -1, message);
            return nullptr;
        }
        // Held from the name lookup until the results are copied back. Being recursive, it lets a
        // call that comes back to invokev on the same thread continue.
        std::lock_guard<std::recursive_mutex> lock(g_invokeMutex);
        if (name != nullptr)
        {
            const std::string text = ReadString(env, name);
            std::vector<int> ids(1, -1);
            if (dispatch->GetIDsOfNames({text}, ids) != disp::kOk)
            {
                Raise(env, -1, "Can't map name to dispid: " + text);
                return nullptr;
            }
            dispId = ids[0];
        }
        const jsize count = arguments != nullptr ? env->GetArrayLength(arguments) : 0;
        disp::DispParams params;
        params.Arguments.resize(static_cast<size_t>(count));
        for (jsize i = 0; i < count; ++i)
        {
            // Automation calls take their arguments last to first: of three, index 0 receives Java
            // element 2.
            jobject element = env->GetObjectArrayElement(arguments, count - 1 - i);
            const std::shared_ptr<disp::Variant> value = VariantOf(env, element);
            // A null or released Variant leaves its argument as a default one.
            if (value)
                params.Arguments[static_cast<size_t>(i)] = *value;
            // Local references otherwise live until the native method returns, and a long array
            // would pile them up.
            env->DeleteLocalRef(element);
        }
        // Marks the first argument in the list, Java's last, as the value to assign to the
        // property.
        if (flags == 4)
            params.NamedArguments.push_back(disp::DISPID_PROPERTYPUT);

        jclass variantType = env->FindClass("com/migrava/bridge/Variant");
        if (variantType == nullptr)
            return nullptr;
        jmethodID constructor = env->GetMethodID(variantType, "<init>", "()V");
        jobject resultObject = constructor != nullptr ? env->NewObject(variantType, constructor) : nullptr;
        env->DeleteLocalRef(variantType);
        if (resultObject == nullptr)
            return nullptr;
        // Invoke writes straight into the variant behind the new Java object, so the result needs
        // no copying.
        const std::shared_ptr<disp::Variant> result = VariantOf(env, resultObject);

        unsigned argumentError = 0;
        disp::ExcepInfo exception;
        const int code = dispatch->Invoke(dispId, &params, result.get(), &exception, &argumentError);
        // Written after successful calls as well; only the first element is touched, and a null or
        // empty array is skipped.
        if (argumentErrors != nullptr && env->GetArrayLength(argumentErrors) > 0)
        {
            const jint error = static_cast<jint>(argumentError);
            env->SetIntArrayRegion(argumentErrors, 0, 1, &error);
        }
        // By-reference results reach the caller's Variants.
        for (jsize i = 0; i < count; ++i)
        {
            jobject element = env->GetObjectArrayElement(arguments, count - 1 - i);
            const std::shared_ptr<disp::Variant> value = VariantOf(env, element);
            if (value)
                *value = params.Arguments[static_cast<size_t>(i)];
            env->DeleteLocalRef(element);
        }
        if (code < 0)
        {
            // The result Variant never reaches Java code that could release it.
            const jint resultKey = GetKey(env, resultObject, "m_pVariant");
            RemoveSlot(resultKey);
            SetKey(env, resultObject, "m_pVariant", 0);
            env->DeleteLocalRef(resultObject);
            // Raised last, because the field access and cleanup above must not run with an
            // exception pending.
            Raise(env, code, "invoke error");
            return nullptr;
        }
        return resultObject;
    }
    catch (...)
    {
        Raise(env, -1, "invokev failed");
        return nullptr;
    }
}

// Clearing the field makes a second release harmless. A call still running on another thread keeps
// the object until it ends.
MV_JNI void JNICALL Java_com_migrava_bridge_Dispatch_release(JNIEnv* env, jobject self)
{
    const jint key = GetKey(env, self, "m_pDispatch");
    if (key == 0)
        return;
    RemoveSlot(key);
    SetKey(env, self, "m_pDispatch", 0);
}

MV_JNI void JNICALL Java_com_migrava_bridge_Variant_init(JNIEnv* env, jobject self)
{
    try
    {
        // Running init again on the same Java object drops the earlier variant instead of leaving
        // it in the table.
        const jint old = GetKey(env, self, "m_pVariant");
        if (old != 0)
            RemoveSlot(old);
        Slot slot;
        slot.Value = std::make_shared<disp::Variant>();
        SetKey(env, self, "m_pVariant", AddSlot(std::move(slot)));
    }
    catch (...)
    {
        Raise(env, -1, "init failed");
    }
}

// Replaces type and value together; on a released Variant the call does nothing.
MV_JNI void JNICALL Java_com_migrava_bridge_Variant_putDouble(JNIEnv* env, jobject self, jdouble value)
{
    if (const std::shared_ptr<disp::Variant> variant = VariantOf(env, self))
        *variant = disp::Variant::FromDouble(value);
}

MV_JNI void JNICALL Java_com_migrava_bridge_Variant_putEmpty(JNIEnv* env, jobject self)
{
    if (const std::shared_ptr<disp::Variant> variant = VariantOf(env, self))
        *variant = disp::Variant();
}

// Raises an exception when either side is missing, where the other put methods silently do
// nothing.
MV_JNI void JNICALL Java_com_migrava_bridge_Variant_putObject(JNIEnv* env, jobject self,
                                                              jobject dispatchObject)
{
    const std::shared_ptr<disp::Variant> variant = VariantOf(env, self);
    const std::shared_ptr<disp::IDispatch> dispatch =
        FindSlot(GetKey(env, dispatchObject, "m_pDispatch")).Dispatch;
    if (!variant || !dispatch)
    {
        Raise(env, -1, "putObject failed");
        return;
    }
    *variant = disp::Variant::FromDispatch(dispatch.get());
}

// A null string is stored as empty text, which differs from the empty variant that putEmpty
// leaves.
MV_JNI void JNICALL Java_com_migrava_bridge_Variant_putString(JNIEnv* env, jobject self, jstring text)
{
    try
    {
        if (const std::shared_ptr<disp::Variant> variant = VariantOf(env, self))
            *variant = disp::Variant::FromText(ReadString(env, text));
    }
    catch (...)
    {
        Raise(env, -1, "putString failed");
    }
}

MV_JNI void JNICALL Java_com_migrava_bridge_Variant_release(JNIEnv* env, jobject self)
{
    const jint key = GetKey(env, self, "m_pVariant");
    if (key == 0)
        return;
    RemoveSlot(key);
    SetKey(env, self, "m_pVariant", 0);
}

// Converts the variant itself, not a copy, then gives the new Java Dispatch its own key and
// reference, so that either object can be released without the other.
MV_JNI jobject JNICALL Java_com_migrava_bridge_Variant_toDispatch(JNIEnv* env, jobject self)
{
    try
    {
        const std::shared_ptr<disp::Variant> variant = VariantOf(env, self);
        if (!variant)
            return nullptr;
        const int code = disp::ChangeType(*variant, disp::VarType::Dispatch);
        if (code != disp::kOk || !variant->Object)
        {
            // A conversion that succeeds without yielding an object is reported as a type
            // mismatch.
            Raise(env, code != disp::kOk ? code : disp::DISP_E_TYPEMISMATCH, "VariantChangeType failed");
            return nullptr;
        }
        Slot slot;
        slot.Dispatch = HoldDispatch(variant->Object.get());
        const jint key = AddSlot(std::move(slot));
        jclass type = env->FindClass("com/migrava/bridge/Dispatch");
        jmethodID constructor = type != nullptr ? env->GetMethodID(type, "<init>", "(I)V") : nullptr;
        jobject made = constructor != nullptr ? env->NewObject(type, constructor, key) : nullptr;
        // Without a Java object nobody could ever release this key, so it is taken back.
        if (made == nullptr)
            RemoveSlot(key);
        return made;
    }
    catch (...)
    {
        Raise(env, -1, "toDispatch failed");
        return nullptr;
    }
}

// The conversion happens in place and changes what later reads of this Variant see. A released
// Variant gives 0.0 without an exception; a failed conversion raises one.
MV_JNI jdouble JNICALL Java_com_migrava_bridge_Variant_toDouble(JNIEnv* env, jobject self)
{
    const std::shared_ptr<disp::Variant> variant = VariantOf(env, self);
    if (!variant)
        return 0.0;
    const int code = disp::ChangeType(*variant, disp::VarType::Double);
    if (code != disp::kOk)
    {
        Raise(env, code, "VariantChangeType failed");
        return 0.0;
    }
    return variant->Double;
}

MV_JNI jstring JNICALL Java_com_migrava_bridge_Variant_toString(JNIEnv* env, jobject self)
{
    try
    {
        const std::shared_ptr<disp::Variant> variant = VariantOf(env, self);
        if (!variant)
            return nullptr;
        // Tested before the conversion, so an empty variant shows as the word null and stays
        // empty.
        if (variant->Type == disp::VarType::Empty)
            return MakeString(env, "null");
        if (disp::ChangeType(*variant, disp::VarType::Text) != disp::kOk)
            return MakeString(env, "???");
        return MakeString(env, variant->Text);
    }
    catch (...)
    {
        Raise(env, -1, "toString failed");
        return nullptr;
    }
}
