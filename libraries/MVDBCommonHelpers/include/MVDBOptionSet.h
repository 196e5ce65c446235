// Option sets: named values of mixed types tagged with a type key. The set stores pointers;
// values that the typed setters allocated are handed over to the set and freed with it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "MVDBTypeKeys.h"
#include "MVDBUnknown.h"

// Bag of named values. Results: 0 found/stored, 1 not set, -1 other type, -2 no type recorded,
// -3 name null, -4 name empty, -5 type key null, -6 type key empty.
class IMVDBOptionSet : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBOptionSet"; }

    // Hands out the pointer stored under name; the result says whether typeKey is its type.
    virtual int GetOption(const char* name, const char* typeKey, void** value) = 0;
    // Stores the pointer under name; a name keeps the type it was first stored with.
    virtual int SetOption(const char* name, const char* typeKey, void* value) = 0;
    // True when a value is stored under name.
    virtual bool HasOption(const char* name) = 0;
    // Copies the type key recorded for name; false when none is recorded.
    virtual bool GetOptionType(const char* name, std::string& typeKey) = 0;
    // True when no value is stored.
    virtual bool IsEmpty() = 0;
    // The text option "BodyXML".
    virtual int get_BodyXML(std::string& text) = 0;

protected:
    ~IMVDBOptionSet() = default;
};

// Frees one option value of a known type.
typedef void (*MVDBOptionDeleter)(void* value);

// Lets the typed setters hand a value they allocated to the set that stores it.
class IMVDBOptionOwner : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBOptionOwner"; }

    // The value now stored under name becomes the set's: it is freed with deleter when the set
    // is destroyed or the name gets another pointer. 0 done, 1 nothing stored, -3/-4 bad name,
    // -5 no deleter.
    virtual int AdoptOption(const char* name, MVDBOptionDeleter deleter) = 0;

protected:
    ~IMVDBOptionOwner() = default;
};

// Hash of option names: h = h * 33 + c over the bytes read as signed chars.
struct MVDBOptionNameHash
{
    size_t operator()(const std::string& name) const
    {
        uint32_t h = 0;
        for (const char c : name)
            h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        return h;
    }
};

// Implements the option-set operations for an interface I derived from IMVDBOptionSet.
template <class I> class MVDBOptionSetT : public MVDBUnknownT<I>, public IMVDBOptionOwner
{
public:
    // The tables grow with their options: an object holds a handful, and a session makes
    // thousands of objects.
    MVDBOptionSetT() = default;

    int AddRef() override { return MVDBUnknownT<I>::AddRef(); }
    int Release() override { return MVDBUnknownT<I>::Release(); }
    void Destroy() override { MVDBUnknownT<I>::Destroy(); }

    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (MVDBIdEquals(id, IMVDBOptionSet::GetIDI()))
        {
            *out = static_cast<IMVDBOptionSet*>(static_cast<I*>(this));
            this->AddRef();
            return 0;
        }
        if (MVDBIdEquals(id, IMVDBOptionOwner::GetIDI()))
        {
            *out = static_cast<IMVDBOptionOwner*>(this);
            this->AddRef();
            return 0;
        }
        return MVDBUnknownT<I>::QueryInterface(id, out);
    }

    int GetOption(const char* name, const char* typeKey, void** value) override
    {
        const int check = CheckArguments(name, typeKey);
        if (check != 0)
            return check;
        if (value == nullptr)
            return -4;
        *value = nullptr;
        const auto v = m_values.find(name);
        if (v == m_values.end())
            return 1;
        *value = v->second.value;
        const auto t = m_types.find(name);
        if (t == m_types.end())
            return -2;
        return t->second == typeKey ? 0 : -1;
    }

    int SetOption(const char* name, const char* typeKey, void* value) override
    {
        const int check = CheckArguments(name, typeKey);
        if (check != 0)
            return check;
        void* current = nullptr;
        const int result = this->GetOption(name, typeKey, &current);
        if (result < 0)
            return result;
        if (result == 1)
            m_types[name] = typeKey;
        Slot& slot = m_values[name];
        if (slot.value != value)
        {
            FreeOwned(slot);
            slot.value = value;
        }
        return 0;
    }

    bool HasOption(const char* name) override { return name != nullptr && m_values.count(name) != 0; }

    bool GetOptionType(const char* name, std::string& typeKey) override
    {
        if (name == nullptr)
            return false;
        const auto t = m_types.find(name);
        if (t == m_types.end())
            return false;
        typeKey = t->second;
        return true;
    }

    bool IsEmpty() override { return m_values.empty(); }

    int get_BodyXML(std::string& text) override { return this->GetStrOption("BodyXML", text); }

    ~MVDBOptionSetT() override { ClearOptions(); }

    // Removes every option, freeing the values the set owns (not a slot of the interface).
    void ClearOptions()
    {
        auto values = std::move(m_values);
        m_values.clear();
        m_types.clear();
        for (auto& entry : values)
            FreeOwned(entry.second);
    }

    // Reads the text option name; 0 read, 1 not set, -1 any failure (text left empty).
    virtual int GetStrOption(const char* name, std::string& text)
    {
        text.clear();
        void* value = nullptr;
        const int result = this->GetOption(name, MVDBTypeKey<std::string>(), &value);
        if (result < 0)
            return -1;
        if (result == 1)
            return 1;
        text = *static_cast<const std::string*>(value);
        return 0;
    }

    // Declared after GetStrOption so that GetStrOption keeps its place after the base operations.
    int AdoptOption(const char* name, MVDBOptionDeleter deleter) override
    {
        if (name == nullptr)
            return -3;
        if (*name == '\0')
            return -4;
        if (deleter == nullptr)
            return -5;
        const auto v = m_values.find(name);
        if (v == m_values.end())
            return 1;
        v->second.deleter = deleter;
        return 0;
    }

private:
    struct Slot
    {
        void* value = nullptr;
        MVDBOptionDeleter deleter = nullptr; // set when the set owns the value
    };

    static int CheckArguments(const char* name, const char* typeKey)
    {
        if (name == nullptr)
            return -3;
        if (*name == '\0')
            return -4;
        if (typeKey == nullptr)
            return -5;
        if (*typeKey == '\0')
            return -6;
        return 0;
    }

    static void FreeOwned(Slot& slot)
    {
        if (slot.deleter != nullptr && slot.value != nullptr)
            slot.deleter(slot.value);
        slot.deleter = nullptr;
    }

    std::unordered_map<std::string, Slot, MVDBOptionNameHash> m_values;
    std::unordered_map<std::string, std::string, MVDBOptionNameHash> m_types;
};

// The plain option bag.
class MVDBOptionSet : public MVDBOptionSetT<IMVDBOptionSet>
{
};

// The module's default option set: read when an object lacks an option. No reference is added;
// it lives as long as the module.
MVDBOptionSet* GetDefaultOptionSet();
