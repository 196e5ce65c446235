// Fuzz target: any source name (database, schema, name and member parts) through the identifier
// normaliser between two products. Nothing may crash, a converted part stays valid UTF-8 when
// it came in as UTF-8, and the normalised-name report is always well-formed XML.
#include <libxml/parser.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "IdentifierRules.h"
#include "NormalizeName.h"
#include "../tests/TestIdentifierInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int products[] = {0, 1, 2, 3, 4, 6, 7, 17, 30, 35, 40, 63};
    static const int kinds[] = {-1, 0, 2, 5, 6, 7, 8, 17, 21, 23, 32, 33, 36, 37, 38, 39};
    if (size < 3)
        return 0;
    CTestIdentifierInfo source(Product(products[data[0] % 12], data[0] / 12 % 4), 1 + data[1] % 4, 3, "\"");
    CTestIdentifierInfo target(Product(products[data[1] % 12], data[1] / 12 % 4), 1 + data[2] % 4, 3, "\"");
    source.m_session = false;
    target.m_session = false;
    const int kind = kinds[data[2] % 16];
    const bool rules = (data[2] & 0x10) != 0;
    std::vector<std::string> parts(4);
    size_t part = 0;
    for (size_t i = 3; i < size && part < 4; ++i)
    {
        if (data[i] == 0)
            ++part;
        else
            parts[part] += static_cast<char>(data[i]);
    }
    CNormalizeName::ClearNormalizedNames();
    CNormalizeName n;
    n.SetSourceAndTarget(&source, &target);
    n.SetTranslateRules(rules, rules ? "_" : "", false, rules ? "x" : "", true, rules, "", false, "", "", 3,
                        0, data[0] % 3, "v_");
    n.SetAdditionalTranslateRules(rules, (data[1] & 0x20) != 0, rules, (data[1] & 0x40) != 0);
    for (int round = 0; round < 2; ++round)
    {
        std::string database = parts[0], schema = parts[1], name = parts[2], member = parts[3];
        n.NormalizeQualifiedIdentifier(kind, database, schema, name, member, "", "", round == 0 ? "" : "temp",
                                       true, round, false, false, "", parts[1], "", "");
    }
    int flags = 0;
    const std::string converted = n.ConvertIdentifier(0, kind, parts[2], flags, "");
    if (IsValidUtf8(parts[2]) && !IsValidUtf8(converted))
        std::abort();
    const std::string report = n.GetNormalizeNameReport();
    xmlDoc* doc = xmlReadMemory(report.data(), static_cast<int>(report.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Names that are not UTF-8 cannot be XML text; every other report must parse.
    bool utf8 = true;
    for (const std::string& p : parts)
        utf8 = utf8 && IsValidUtf8(p) &&
               p.find_first_of(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e"
                                           "\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
                                           "\x1a\x1b\x1c\x1d\x1e\x1f",
                                           29)) == std::string::npos;
    if (doc == nullptr && utf8)
        std::abort();
    xmlFreeDoc(doc);
    return 0;
}
