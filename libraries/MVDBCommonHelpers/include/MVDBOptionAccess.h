// Typed option and parameter access: picks the type key from the value type, falls back to the
// module's default option set, converts between text and numbers, and traces every failure.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "MVDBModule.h"
#include "MVDBOptionSet.h"

// True for "1" and for "Yes" in any letter case; false otherwise (also for null).
bool ParseBoolText(const char* text);
void ParseBoolText(const char* text, bool* value);

// Whether an INI section named after a product applies to DbmsType; names outside the
// product table apply to every product, "ODBC" and "CPP" to none.
bool DbmsNameMatchesType(const std::string& name, int dbmsType);

// Text forms of the number types and bool; Supported is false for every other type.
template <class T> struct MVDBTextForm
{
    static constexpr bool Supported = false;
};

template <> struct MVDBTextForm<bool>
{
    static constexpr bool Supported = true;
    static std::string ToText(bool v) { return v ? "1" : "0"; }
    static bool FromText(const std::string& t) { return ParseBoolText(t.c_str()); }
};

template <> struct MVDBTextForm<int>
{
    static constexpr bool Supported = true;
    static std::string ToText(int v) { return std::to_string(v); }
    static int FromText(const std::string& t) { return std::atoi(t.c_str()); }
};

template <> struct MVDBTextForm<unsigned int>
{
    static constexpr bool Supported = true;
    static std::string ToText(unsigned int v) { return std::to_string(v); }
    static unsigned int FromText(const std::string& t)
    {
        return static_cast<unsigned int>(std::atoi(t.c_str()));
    }
};

template <> struct MVDBTextForm<long>
{
    static constexpr bool Supported = true;
    static std::string ToText(long v) { return std::to_string(v); }
    static long FromText(const std::string& t) { return std::atol(t.c_str()); }
};

template <> struct MVDBTextForm<unsigned long>
{
    static constexpr bool Supported = true;
    static std::string ToText(unsigned long v) { return std::to_string(v); }
    static unsigned long FromText(const std::string& t)
    {
        return static_cast<unsigned long>(std::atol(t.c_str()));
    }
};

template <> struct MVDBTextForm<double>
{
    static constexpr bool Supported = true;
    static std::string ToText(double v)
    {
        char text[512];
        std::snprintf(text, sizeof text, "%.0f", v);
        return text;
    }
    static double FromText(const std::string& t) { return std::atof(t.c_str()); }
};

// Frees a value that a typed setter allocated; handed to the set that stores it.
template <class T> void MVDBDeleteOptionValue(void* value)
{
    delete static_cast<T*>(value);
}

template <class T> bool GetOption(IMVDBOptionSet* set, const std::string& name, T* value);
template <class T> int SetOption(IMVDBOptionSet* set, const std::string& name, const T* value);

// Traces a failed read of the default set's value of name (kept out of line: inlined into
// GetOption, the set's null-name check would make the compiler see a null name here).
void TraceDefaultOptionFailure(const std::string& name, int result);

// Reads name with T's key from set: 0 copies the value, any other result is returned unchanged.
template <class T> int GetDefaultOption(IMVDBOptionSet* set, const std::string& name, T* value)
{
    void* stored = nullptr;
    const int result = set->GetOption(name.c_str(), MVDBTypeKey<T>(), &stored);
    if (result != 0)
        return result;
    *value = *static_cast<const T*>(stored);
    return 0;
}

// Stores value under name with T's key: a new name gets storage owned by the set, an existing
// one is updated in place. Returns the set's result.
template <class T> int SetOptionValue(IMVDBOptionSet* set, const std::string& name, const T* value)
{
    void* stored = nullptr;
    const int result = set->GetOption(name.c_str(), MVDBTypeKey<T>(), &stored);
    if (result < 0)
        return result;
    if (result == 0)
    {
        *static_cast<T*>(stored) = *value;
        return set->SetOption(name.c_str(), MVDBTypeKey<T>(), stored);
    }
    auto fresh = std::make_unique<T>();
    *fresh = *value;
    const int stored_result = set->SetOption(name.c_str(), MVDBTypeKey<T>(), fresh.get());
    if (stored_result != 0)
        return stored_result;
    // The set holds the storage now; a set that cannot own values keeps it for the process's life.
    (void)fresh.release();
    IMVDBPtr<IMVDBOptionOwner> owner;
    if (set->QueryInterface(IMVDBOptionOwner::GetIDI(), owner.GetVoidAddressOf()) == 0)
        owner->AdoptOption(name.c_str(), &MVDBDeleteOptionValue<T>);
    return 0;
}

namespace MVDBOptionDetail
{

// The recorded type key of name, empty when none is recorded.
inline std::string RecordedKey(IMVDBOptionSet* set, const std::string& name)
{
    std::string key;
    set->GetOptionType(name.c_str(), key);
    return key;
}

// Reads an option stored as text into a number or bool.
template <class T> bool GetFromText(IMVDBOptionSet* set, const std::string& name, T* value)
{
    if constexpr (MVDBTextForm<T>::Supported)
    {
        std::string text;
        if (!GetOption<std::string>(set, name, &text))
            return false;
        *value = MVDBTextForm<T>::FromText(text);
        return true;
    }
    else
    {
        (void)set;
        (void)name;
        (void)value;
        LogTraceF("\nFAILED to get str option. Unsupported option type (type: %s)",
                  MVDBTypeName<T>().c_str());
        return false;
    }
}

// Reads an option stored as U into a text.
template <class U> bool GetTextFrom(IMVDBOptionSet* set, const std::string& name, std::string* value)
{
    U stored{};
    if (!GetOption<U>(set, name, &stored))
        return false;
    *value = MVDBTextForm<U>::ToText(stored);
    return true;
}

// Reads an option stored under another non-text type: only a text can be converted to.
template <class T> bool GetNonString(IMVDBOptionSet* set, const std::string& name, T* value)
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        const std::string key = RecordedKey(set, name);
        if (key == MVDBTypeKey<bool>())
            return GetTextFrom<bool>(set, name, value);
        if (key == MVDBTypeKey<int>())
            return GetTextFrom<int>(set, name, value);
        if (key == MVDBTypeKey<unsigned int>())
            return GetTextFrom<unsigned int>(set, name, value);
        if (key == MVDBTypeKey<long>())
            return GetTextFrom<long>(set, name, value);
        if (key == MVDBTypeKey<unsigned long>())
            return GetTextFrom<unsigned long>(set, name, value);
        if (key == MVDBTypeKey<double>())
            return GetTextFrom<double>(set, name, value);
    }
    (void)set;
    (void)name;
    (void)value;
    LogTraceF("\nFAILED to get typed option. Unsupported option type (value type: %s)",
              MVDBTypeName<T>().c_str());
    return false;
}

// Writes a number or bool into an option that holds text.
template <class T> int SetAsText(IMVDBOptionSet* set, const std::string& name, const T* value)
{
    if constexpr (MVDBTextForm<T>::Supported)
    {
        const std::string text = MVDBTextForm<T>::ToText(*value);
        return SetOption<std::string>(set, name, &text);
    }
    else
    {
        (void)set;
        (void)name;
        (void)value;
        LogTraceF("\nFAILED to set str option. Unsupported option type (type: %s)",
                  MVDBTypeName<T>().c_str());
        return -1;
    }
}

// Writes a text into an option that holds U.
template <class U> int SetTextAs(IMVDBOptionSet* set, const std::string& name, const std::string* value)
{
    const U converted = MVDBTextForm<U>::FromText(*value);
    return SetOption<U>(set, name, &converted);
}

// Writes into an option that holds another non-text type: only a text can be converted from.
template <class T> int SetNonString(IMVDBOptionSet* set, const std::string& name, const T* value)
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        const std::string key = RecordedKey(set, name);
        if (key == MVDBTypeKey<bool>())
            return SetTextAs<bool>(set, name, value);
        if (key == MVDBTypeKey<int>())
            return SetTextAs<int>(set, name, value);
        if (key == MVDBTypeKey<unsigned int>())
            return SetTextAs<unsigned int>(set, name, value);
        if (key == MVDBTypeKey<long>())
            return SetTextAs<long>(set, name, value);
        if (key == MVDBTypeKey<unsigned long>())
            return SetTextAs<unsigned long>(set, name, value);
        if (key == MVDBTypeKey<double>())
            return SetTextAs<double>(set, name, value);
    }
    (void)set;
    (void)name;
    (void)value;
    LogTraceF("\nFAILED to set typed option. Unsupported option type (value type: %s)",
              MVDBTypeName<T>().c_str());
    return -1;
}

} // namespace MVDBOptionDetail

// Reads option name of set into value: the set's own value, else the module's default, else a
// value stored under another type converted from or to text. False (value unchanged) on failure.
template <class T> bool GetOption(IMVDBOptionSet* set, const std::string& name, T* value)
{
    if (set == nullptr)
    {
        LogTraceF("\nFAILED to get option %s (pObject is NULL)", name.c_str());
        return false;
    }
    if (MVDBIsPointerTypeName<T>())
        LogTraceF("\nWARNING get option %s (type is a pointer)", name.c_str());
    if (value == nullptr)
    {
        LogTraceF("\nFAILED to get option %s (result: %d)", name.c_str(), -4);
        return false;
    }
    void* stored = nullptr;
    int result = set->GetOption(name.c_str(), MVDBTypeKey<T>(), &stored);
    if (result == 0)
    {
        *value = *static_cast<const T*>(stored);
        return true;
    }
    if (result == 1)
    {
        result = GetDefaultOption<T>(GetDefaultOptionSet(), name, value);
        if (result == 0)
            return true;
        if (result == 1)
            return false;
        TraceDefaultOptionFailure(name, result);
    }
    if (result == -1)
    {
        if (MVDBOptionDetail::RecordedKey(set, name) == MVDBTypeKey<std::string>())
            return MVDBOptionDetail::GetFromText<T>(set, name, value);
        return MVDBOptionDetail::GetNonString<T>(set, name, value);
    }
    LogTraceF("\nFAILED to get option %s (result: %d)", name.c_str(), result);
    return false;
}

// Writes value to option name of set; a name that holds text takes numbers as text, a name that
// holds a number takes a text converted to it. 0 on success, -1 on failure (nothing changed).
template <class T> int SetOption(IMVDBOptionSet* set, const std::string& name, const T* value)
{
    if (set == nullptr)
    {
        LogTraceF("\nFAILED to set option %s (pObject is NULL)", name.c_str());
        return -1;
    }
    if (MVDBIsPointerTypeName<T>())
        LogTraceF("\nWARNING set option %s (type is a pointer)", name.c_str());
    if (value == nullptr)
    {
        LogTraceF("\nFAILED to set option %s (type: %s, result: %d)", name.c_str(), MVDBTypeName<T>().c_str(),
                  -4);
        return -1;
    }
    const int result = SetOptionValue<T>(set, name, value);
    if (result == 0)
        return 0;
    if (result == -1)
    {
        if (MVDBOptionDetail::RecordedKey(set, name) == MVDBTypeKey<std::string>())
            return MVDBOptionDetail::SetAsText<T>(set, name, value);
        return MVDBOptionDetail::SetNonString<T>(set, name, value);
    }
    LogTraceF("\nFAILED to set option %s (type: %s, result: %d)", name.c_str(), MVDBTypeName<T>().c_str(),
              result);
    return -1;
}

// Parameters: named values of objects that carry an option set.

// Gives the object as its option set; false for a null object.
template <class O> bool CastToOptionSet(O* object, IMVDBOptionSet** set)
{
    static_assert(std::is_base_of_v<IMVDBOptionSet, O>, "the object carries no option set");
    if (object == nullptr || set == nullptr)
        return false;
    *set = object;
    return true;
}

// Reads a parameter; a text parameter "BodyXML" comes from the object's body operation.
template <class O, class V> bool GetParam(O* object, const std::string& name, V* value)
{
    IMVDBOptionSet* set = nullptr;
    if (!CastToOptionSet(object, &set))
    {
        LogTraceF("\nFAILED to get param. Unsupported object type (type: %s)", MVDBTypeName<O*>().c_str());
        return false;
    }
    if constexpr (std::is_same_v<V, std::string>)
    {
        if (name == "BodyXML")
        {
            std::string body;
            if (set->get_BodyXML(body) != 0)
                return false;
            *value = body;
            return true;
        }
    }
    return GetOption<V>(set, name, value);
}

// Writes a parameter: 0, -1 for a missing object or a failed write.
template <class O, class V> int SetParam(O* object, const std::string& name, const V* value)
{
    IMVDBOptionSet* set = nullptr;
    if (!CastToOptionSet(object, &set))
    {
        LogTraceF("\nFAILED to set param. Unsupported object type (type: %s)", MVDBTypeName<O*>().c_str());
        return -1;
    }
    return SetOption<V>(set, name, value);
}

// Reads a parameter stored as text and converts it to V (a number type or bool).
template <class O, class V> bool GetStrParam(O* object, const std::string& name, V* value)
{
    static_assert(MVDBTextForm<V>::Supported, "GetStrParam reads numbers and flags");
    IMVDBOptionSet* set = nullptr;
    if (!CastToOptionSet(object, &set))
    {
        LogTraceF("\nFAILED to get str param. Unsupported object type (type: %s)",
                  MVDBTypeName<O*>().c_str());
        return false;
    }
    std::string text;
    if (!GetOption<std::string>(set, name, &text))
        return false;
    *value = MVDBTextForm<V>::FromText(text);
    return true;
}

// Writes a flag as the text "1" or "0".
template <class O> int SetStrParam(O* object, const std::string& name, const bool* value)
{
    IMVDBOptionSet* set = nullptr;
    if (!CastToOptionSet(object, &set))
    {
        LogTraceF("\nFAILED to set str option. Unsupported object type (type: %s)",
                  MVDBTypeName<O*>().c_str());
        return -1;
    }
    const std::string text = MVDBTextForm<bool>::ToText(*value);
    return SetOption<std::string>(set, name, &text);
}

// True when the object holds a value under name.
template <class O> bool IsParamValid(O* object, const std::string& name)
{
    IMVDBOptionSet* set = nullptr;
    if (!CastToOptionSet(object, &set))
    {
        LogTraceF("\nFAILED is param valid. Unsupported object type (type: %s)", MVDBTypeName<O*>().c_str());
        return false;
    }
    return set->HasOption(name.c_str());
}

// Reads an int parameter as its decimal text.
template <class O> bool GetParamAsStr(O* object, const std::string& name, std::string* text)
{
    int value = 0;
    if (!GetParam<O, int>(object, name, &value))
        return false;
    *text = std::to_string(value);
    return true;
}

template <class O, class V> bool GetParam(const IMVDBPtr<O>& object, const std::string& name, V* value)
{
    return GetParam<O, V>(object.Get(), name, value);
}

template <class O, class V> int SetParam(const IMVDBPtr<O>& object, const std::string& name, const V* value)
{
    return SetParam<O, V>(object.Get(), name, value);
}

template <class O, class V> bool GetStrParam(const IMVDBPtr<O>& object, const std::string& name, V* value)
{
    return GetStrParam<O, V>(object.Get(), name, value);
}

template <class O> int SetStrParam(const IMVDBPtr<O>& object, const std::string& name, const bool* value)
{
    return SetStrParam<O>(object.Get(), name, value);
}

template <class O> bool IsParamValid(const IMVDBPtr<O>& object, const std::string& name)
{
    return IsParamValid<O>(object.Get(), name);
}
