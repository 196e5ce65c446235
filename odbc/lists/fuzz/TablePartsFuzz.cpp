// Fuzz target: a table's catalog rows of indexes, foreign keys and primary keys, as any product may
// return them, through the builder of their script objects. Nothing may crash. The first byte picks
// the kind, the second the source product; the rest is the rows document.
#include <libxml/parser.h>

#include <cstdint>
#include <memory>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "TablePartObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const int32_t kinds[] = {32, 22, 21};
    const int32_t kind = kinds[data[0] % 3];
    DB_VERSION_INFO version;
    version.primary.DbmsType = data[1] % 55;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    IMVDBPtr<IMVDBObjectInfo> table;
    if (info->create_new_object(table.GetAddressOf(), 0) != 0)
        return 0;
    table->set_Schema("s");
    table->set_Name("t");
    TablePartTarget target;
    target.info = info.Get();
    ::GetParam(table.Get(), "ObjectID", &target.tableId);
    target.schema = "s";
    target.name = "t";
    // No network and no entities: the rows come as a server sent them.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> rows(
        xmlReadMemory(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    if (rows)
        BuildTablePartObjects(kind, rows.get(), target);
    return 0;
}
