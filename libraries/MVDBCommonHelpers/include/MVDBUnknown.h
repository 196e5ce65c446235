// The component base: the four base operations every cross-module interface starts with,
// the implementation template that every component class derives from, and the counted pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

// Base of every interface that crosses a module boundary. The slot order is fixed:
// AddRef, Release, Destroy, QueryInterface; derived interfaces append after these.
class IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBUnknown"; }

    // Adds a reference; returns the count after the increment.
    virtual int AddRef() = 0;
    // Drops a reference; returns the count after the decrement (0: the object is gone).
    virtual int Release() = 0;
    // Deletes the object whatever its count.
    virtual void Destroy() = 0;
    // Looks an interface up by its exact id text; 0 and one new reference on success,
    // -1 for an id not answered (out cleared), -4 for a null out pointer.
    virtual int QueryInterface(const char* id, void** out) = 0;

protected:
    ~IMVDBUnknown() = default;
};

// True when id equals the interface id text byte for byte (a null id matches nothing).
inline bool MVDBIdEquals(const char* id, const char* interfaceId)
{
    return id != nullptr && std::strcmp(id, interfaceId) == 0;
}

// Implements the base operations for the interface I. After I's operations it appends
// the virtual destructor and one trailing operation, in that order.
template <class I> class MVDBUnknownT : public I
{
public:
    MVDBUnknownT() = default;
    MVDBUnknownT(const MVDBUnknownT&) = delete;
    MVDBUnknownT& operator=(const MVDBUnknownT&) = delete;

    int AddRef() override { return ++m_refCount; }

    int Release() override
    {
        const int32_t count = --m_refCount;
        if (count == 0)
        {
            this->Destroy();
            return 0;
        }
        return count;
    }

    void Destroy() override { delete this; }

    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (!MVDBIdEquals(id, IMVDBUnknown::GetIDI()))
            return -1;
        *out = static_cast<IMVDBUnknown*>(static_cast<I*>(this));
        this->AddRef();
        return 0;
    }

    virtual ~MVDBUnknownT() {}

    // Kept in its slot after the destructor; ignores its arguments.
    virtual int ReservedOperation(int32_t, int32_t) { return 0; }

protected:
    std::atomic<int32_t> m_refCount{0};
};

// Counted pointer over an interface derived from IMVDBUnknown.
template <class T> class IMVDBPtr
{
public:
    IMVDBPtr() = default;
    IMVDBPtr(T* p) { Assign(p); }
    IMVDBPtr(const IMVDBPtr& other) { Assign(other.m_p); }
    IMVDBPtr(IMVDBPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~IMVDBPtr() { Clear(); }

    IMVDBPtr& operator=(T* p)
    {
        Assign(p);
        return *this;
    }
    IMVDBPtr& operator=(const IMVDBPtr& other)
    {
        Assign(other.m_p);
        return *this;
    }
    IMVDBPtr& operator=(IMVDBPtr&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }

    // Holds p with a new reference: AddRef on p first, then Release on the old pointer.
    void Assign(T* p)
    {
        if (p != nullptr)
            p->AddRef();
        T* old = m_p;
        m_p = p;
        if (old != nullptr)
            old->Release();
    }

    // Drops the held reference (the field is null before Release runs).
    void Clear()
    {
        T* old = m_p;
        m_p = nullptr;
        if (old != nullptr)
            old->Release();
    }

    // Takes over a reference the caller already owns (no AddRef).
    void Attach(T* p)
    {
        Clear();
        m_p = p;
    }

    // Hands the held reference to the caller (no Release).
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

    // Clears the pointer and gives its address, for out parameters that hand out a reference.
    T** GetAddressOf()
    {
        Clear();
        return &m_p;
    }
    void** GetVoidAddressOf() { return reinterpret_cast<void**>(GetAddressOf()); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    operator T*() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
