// Target formats of dates and times in export files.
#include "TargetFormats.h"

namespace
{

struct Formats
{
    int DbmsType;
    const char* DateTime;
    const char* Date;
    const char* Time;
};

// DB2 writes timestamps as "2024-01-31-13.45.00.000000" and times with dots; Oracle's loader reads
// the signed-year timestamp form; PostgreSQL keeps microseconds; MySQL DATETIME has no fraction
// by default; SQL Server's datetime keeps milliseconds.
const Formats kFormats[] = {
    {0, "YYYY-MM-DD-HH24.MI.SS.FFFFFF", "YYYY-MM-DD", "HH24.MI.SS"},
    {1, "SYYYY-MM-DD HH24:MI:SS.FF", "YYYY-MM-DD", "HH24:MI:SS"},
    {2, "YYYY-MM-DD HH24:MI:SS.FFF", "YYYY-MM-DD", "HH24:MI:SS"},
    {4, "YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD", "HH24:MI:SS"},
    {7, "YYYY-MM-DD HH24:MI:SS.FFFFFF", "YYYY-MM-DD", "HH24:MI:SS"},
};
const Formats kDefault = {36, "YYYY-MM-DD HH24:MI:SS.FFF", "YYYY-MM-DD", "HH24:MI:SS"};

} // namespace

std::string GetTargetDateTimeFormat(const DbmsDescriptor& target, int optionId)
{
    const Formats* formats = &kDefault;
    for (const Formats& entry : kFormats)
        if (entry.DbmsType == target.DbmsType)
            formats = &entry;
    switch (optionId)
    {
    case 74:
        return formats->DateTime;
    case 76:
        return formats->Date;
    case 78:
        return formats->Time;
    default:
        return std::string();
    }
}
