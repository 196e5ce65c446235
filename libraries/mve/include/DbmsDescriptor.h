// Names a database product and version: the descriptor pair that every subsystem passes
// around to say which source or target database it means.
#pragma once

#include <cstdint>

// One product: DBMS id (MVDB_DB_*), edition subtype, version; -1 where not given.
struct DbmsDescriptor
{
    int32_t DbmsType = 36; // 36: undefined product
    int32_t SubType = -1;
    int32_t MajorVersion = -1;
    int32_t MinorVersion = -1;
    int32_t Spare1 = -1;
    int32_t Spare2 = -1;

    bool operator==(const DbmsDescriptor& o) const
    {
        return DbmsType == o.DbmsType && SubType == o.SubType && MajorVersion == o.MajorVersion &&
               MinorVersion == o.MinorVersion && Spare1 == o.Spare1 && Spare2 == o.Spare2;
    }
    bool operator!=(const DbmsDescriptor& o) const { return !(*this == o); }
};

// A product and the second product paired with it ("A\B" texts); undefined in both halves by default.
struct DB_VERSION_INFO
{
    DbmsDescriptor primary;
    DbmsDescriptor secondary;

    DB_VERSION_INFO() = default;
    DB_VERSION_INFO(int32_t t1, int32_t s1, int32_t ma1, int32_t mi1, int32_t x1, int32_t y1, int32_t t2,
                    int32_t s2, int32_t ma2, int32_t mi2, int32_t x2, int32_t y2)
        : primary{t1, s1, ma1, mi1, x1, y1}, secondary{t2, s2, ma2, mi2, x2, y2}
    {
    }
    bool operator==(const DB_VERSION_INFO& o) const { return primary == o.primary && secondary == o.secondary; }
    bool operator!=(const DB_VERSION_INFO& o) const { return !(*this == o); }
};
