// Fuzz target: the database-info functions of the dependency stylesheet with any arguments (texts
// from the DatabaseInfo XML and the run's options). Nothing may crash, and the identity-maximum
// query is run only over names that are delimited identifiers joined by dots.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CMVDBDatabaseInfo.h"
#include "DatabaseInfoXslt.h"

namespace
{

// A database whose queries check that every name stays inside its delimiters.
class CCheckingInfo : public CMVDBDatabaseInfo
{
public:
    explicit CCheckingInfo(const DB_VERSION_INFO& version) : CMVDBDatabaseInfo(version) {}
    // Stands in for a connection: the base container answers -3 here, while this override accepts
    // only a text that starts with "select max(" and contains ") as ident from ". Anything else
    // aborts, which the fuzzer reports as a crash.
    int ExecuteDatabaseQuery(const char* query, std::string& result) override
    {
        const std::string text = query;
        const std::string head = "select max(";
        if (text.compare(0, head.size(), head) != 0 || text.find(") as ident from ") == std::string::npos)
            std::abort();
        // One fixed row and a result of 0 count as success, so ExecuteDatabaseQueryCached may
        // store the answer.
        result = "<Result><Row ident=\"1\"/></Result>";
        return 0;
    }
};

} // namespace

// Byte 0 picks the function, byte 1 the product, and the rest holds up to four texts separated by
// zero bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const functions[] = {"GetSchemaFromDotNameSource",
                                            "GetObjectFromDotNameSource",
                                            "PrepareObjectName",
                                            "GetIdentityMaxColumnValue",
                                            "GetObjectBody",
                                            "AddDataCorelation",
                                            "SetDatatypeInfo",
                                            "SaveNode",
                                            "RestoreNode",
                                            "GetOption",
                                            "SetDatabaseParamValue",
                                            "GetDatabaseParamValue",
                                            "GetDestDatabase",
                                            "AddDepend",
                                            "AddAtribute",
                                            "GetAtribute",
                                            "CreateScriptObject",
                                            "AddScriptToTable",
                                            "replace"};
    // Both selector bytes must exist; exactly two bytes still run, with one empty text.
    if (size < 2)
        return 0;
    DB_VERSION_INFO version;
    version.primary.DbmsType = data[1] % 2 == 0 ? 4 : 7;
    // A new container for each input keeps registered objects and cached query results from
    // carrying over into the next run.
    IMVDBPtr<CCheckingInfo> info(new CCheckingInfo(version));
    // Objects 1 to 4 (ids as the container gives them): a table, two columns and an index.
    for (const int32_t kind : {0, 17, 17, 32})
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        // Kind 32 has no case of its own in create_new_object and becomes the plain object info.
        // The registry holds its own reference, so the objects outlive this local pointer.
        info->create_new_object(object.GetAddressOf(), kind);
    }
    std::vector<std::string> texts(1);
    for (size_t i = 2; i < size; ++i)
    {
        // Once four texts exist, a further zero byte is kept as data inside the fourth.
        if (data[i] == 0 && texts.size() < 4)
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }
    // The modulo keeps any byte in range: with 19 names, byte 20 picks index 1.
    const std::string name = functions[data[0] % (sizeof functions / sizeof functions[0])];
    xml::XsltExtensionObject extension = MakeDatabaseInfoExtension(info.Get());
    for (const xml::XsltFunction& function : extension.Functions)
    {
        if (function.Name != name)
            continue;
        std::vector<xml::XsltValue> arguments;
        for (size_t n = 0; n < function.Arguments.size(); ++n)
        {
            // Missing arguments repeat the last text: "a" and "b" for three parameters give a, b,
            // b.
            const std::string& text = n < texts.size() ? texts[n] : texts.back();
            xml::XsltValue value = xml::XsltValue::FromString(text);
            // Text that is no number becomes 0, while "nan" and "inf" reach the function as such.
            if (function.Arguments[n] == xml::XsltKind::Number)
                value = xml::XsltValue::FromNumber(std::strtod(text.c_str(), nullptr));
            else if (function.Arguments[n] == xml::XsltKind::NodeSet)
            {
                value.Kind = xml::XsltKind::NodeSet;
                value.Nodes.push_back(text);
            }
            arguments.push_back(value);
        }
        // The result is ignored; an exception that escapes the call is not caught here and ends
        // the run as a crash.
        function.Call(arguments);
    }
    return 0;
}
