// Fuzz target: a column default through the sequence-name reader, and decimal texts through the
// identity script's exact start values. The input is the default, then start, maximum and
// increment texts, one a line. Nothing may crash; a found sequence has a name.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "OraIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string columnDefault, start, maximum, increment;
    std::getline(in, columnDefault);
    std::getline(in, start);
    std::getline(in, maximum);
    std::getline(in, increment);
    std::string schema, name;
    if (SequenceOfDefault(columnDefault, schema, name) && name.empty())
        std::abort();
    OraIdentitySettings settings;
    settings.tableTarget = "s." + name;
    settings.schema = "s";
    settings.table = name;
    settings.columnTarget = "ID";
    settings.start = start;
    settings.maximum = maximum;
    settings.increment = increment;
    settings.banner = false;
    if (BuildOraIdentityScript(settings).script.find("CREATE SEQUENCE") == std::string::npos)
        std::abort();
    return 0;
}
