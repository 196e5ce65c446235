// Compile-time derivation of a row table from another: a catalog that differs from a base
// catalog in a few rows is written as the base table plus those differences, applied by a
// constexpr function. A difference that does not apply (no such row, wrong row count) stops the build.
#pragma once

#include "TypeCatalogRecords.h"

#include <cstddef>
#include <stdexcept>

// A finished row table held by value; export its Rows through a reference to the array.
template <typename R, size_t N> struct RowArrayT
{
    R Rows[N];
};

// A copy of a base table that the differences edit in place, with room for Cap rows.
template <typename R, size_t Cap> class RowEditT
{
public:
    template <size_t M> constexpr explicit RowEditT(const R (&base)[M]) : m_rows{}, m_count(M)
    {
        static_assert(M <= Cap, "base table larger than the edit's room");
        for (size_t i = 0; i < M; ++i)
            m_rows[i] = base[i];
    }

    // Position of the first row of this type id and MaxSize.
    constexpr size_t Find(int32_t typeId, int32_t maxSize) const
    {
        for (size_t i = 0; i < m_count; ++i)
            if (m_rows[i].TypeId == typeId && m_rows[i].MaxSize == maxSize)
                return i;
        throw std::logic_error("no row of this type id and size");
    }

    // Position of the first row of this name.
    constexpr size_t Find(const char* name) const
    {
        for (size_t i = 0; i < m_count; ++i)
            if (SameText(m_rows[i].Name, name))
                return i;
        throw std::logic_error("no row of this name");
    }

    constexpr R& operator[](size_t at)
    {
        if (at >= m_count)
            throw std::logic_error("row position out of range");
        return m_rows[at];
    }

    constexpr void Remove(size_t at)
    {
        if (at >= m_count)
            throw std::logic_error("row position out of range");
        for (size_t i = at; i + 1 < m_count; ++i)
            m_rows[i] = m_rows[i + 1];
        --m_count;
    }

    // Inserts the row before the row at this position (at the end for the row count).
    constexpr void Insert(size_t at, const R& row)
    {
        if (at > m_count || m_count == Cap)
            throw std::logic_error("row position out of range");
        for (size_t i = m_count; i > at; --i)
            m_rows[i] = m_rows[i - 1];
        m_rows[at] = row;
        ++m_count;
    }

    constexpr void Append(const R& row) { Insert(m_count, row); }

    // Drops the row at this position and every row after it.
    constexpr void Truncate(size_t at)
    {
        if (at > m_count)
            throw std::logic_error("row position out of range");
        m_count = at;
    }

    // Moves the row at `from` to stand right before the row now at `before`.
    constexpr void MoveBefore(size_t from, size_t before)
    {
        const R row = (*this)[from];
        Remove(from);
        Insert(from < before ? before - 1 : before, row);
    }

    // The edited table; its row count must be N.
    template <size_t N> constexpr RowArrayT<R, N> Finish() const
    {
        if (m_count != N)
            throw std::logic_error("derived table has another row count");
        RowArrayT<R, N> out{};
        for (size_t i = 0; i < N; ++i)
            out.Rows[i] = m_rows[i];
        return out;
    }

private:
    static constexpr bool SameText(const char* a, const char* b)
    {
        while (*a != '\0' && *a == *b)
        {
            ++a;
            ++b;
        }
        return *a == *b;
    }

    R m_rows[Cap];
    size_t m_count;
};
