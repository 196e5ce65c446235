// The current table's result columns for the transfer: their descriptors in export order, their
// target types (the project's own, the type rules', the catalogs'), the column list of a table
// known only from its query, and the table's output names.
#include <cctype>
#include <cstring>

#include "CDataTypeInfo.h"
#include "CDatabaseInfoHelper.h"
#include "CMVDBUnknownList.h"
#include "ColumnDescs.h"
#include "IMVDBObjectInfo.h"
#include "IMVDataExporter.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "MigravaTransforms.h"
#include "ObjectTexts.h"
#include "ProjectFile.h"
#include "TableNames.h"
#include "TransferColumns.h"
#include "TypeMapping.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Works out which result columns a table transfer has, what type text each gets and under which
// names the table is written. Column access goes through the exporter's order and count when there
// is an exporter, and through the reader's own otherwise. SetTableColumns uses that access to
// refill the session's cached column list and to describe columns that lack a type. Type texts
// come from the project lookup first and the catalog second. The naming methods feed a forced name
// to the translator before the table's own name is translated.
constexpr int kTableKind = 0;
constexpr int kColumnKind = 17;
constexpr int kLastCatalogProduct = 35;

std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // The length counts both ends: for " a b\n" first is 1 and the last kept position 3, so three
    // characters are taken.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Gives an empty pointer for a null object, so callers test the pointer instead of a result code.
IMVDBPtr<IMVDataExporter> ExporterOf(IMVDBUnknown* unknown)
{
    IMVDBPtr<IMVDataExporter> exporter;
    if (unknown != nullptr)
        unknown->QueryInterface(IMVDataExporter::GetIDI(), exporter.GetVoidAddressOf());
    return exporter;
}

// The table's column list as the session caches it; a table the source does not hold (a query's
// "unknown" table) gets an empty cached list, never a read, so that its DDL finds what is put in.
IMVDBPtr<IMVDBListT<IMVDBUnknown>> CachedColumnList(IMVDBObjectInfo* table, IMVDBTableInfo* tableInfo)
{
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    if (tableInfo->get_ObjectsFromCash(kColumnKind, list.GetAddressOf()) == 0 && list)
        return list;
    list = nullptr;
    IMVDBDatabaseInfo2* session = table->get_DatabaseInfo();
    if (session == nullptr)
        return list;
    const std::string catalog = GetObjectCatalogText(table);
    const std::string schema = GetObjectSchemaText(table);
    const std::string name = GetObjectNameText(table);
    IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
    // The list is read back from the cache instead of returning the one just made, so the caller
    // fills exactly what later look-ups are given.
    if (session->AddObjectsToCache(kColumnKind, catalog.c_str(), schema.c_str(), name.c_str(), empty.Get()) <
            0 ||
        tableInfo->get_ObjectsFromCash(kColumnKind, list.GetAddressOf()) != 0)
        list = nullptr;
    return list;
}

std::string UpperColumnName(std::string name)
{
    // toupper is undefined for negative values, which a plain char above 127 can have; hence the
    // cast.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string UpperColumnName(IMVDBColumnInfo* column)
{
    unsigned length = 0;
    // The first call passes no buffer and asks for the length; the second fills a buffer with one
    // more place for the terminator.
    if (column->get_ColumnName(nullptr, 0, &length) < 0)
        return std::string();
    std::string name(length + 1, '\0');
    if (column->get_ColumnName(&name[0], length + 1, &length) < 0)
        return std::string();
    // Cuts the terminator off again; left in, it would make the name differ from the same name
    // taken from a descriptor.
    name.resize(std::strlen(name.c_str()));
    return UpperColumnName(name);
}

// A query's table the source does not hold is cached under its name, so that the converter's
// table look-ups find it with its result columns; a cached table of that name stays.
void CacheQueryTable(IMVDBObjectInfo* table)
{
    IMVDBDatabaseInfo2* session = table->get_DatabaseInfo();
    if (session == nullptr)
        return;
    const std::string catalog = GetObjectCatalogText(table);
    const std::string schema = GetObjectSchemaText(table);
    const std::string name = GetObjectNameText(table);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    if (session->GetCachedObjects(kTableKind, catalog.c_str(), schema.c_str(), name.c_str(),
                                  cached.GetAddressOf(), 0) == 0 &&
        cached)
    {
        // The read position belongs to the list itself, which others share, so it is rewound
        // before the look and again after it.
        cached->Reset();
        IMVDBPtr<IMVDBUnknown> first;
        const bool holdsOne = cached->get_Next(first.GetAddressOf()) == 0 && first;
        cached->Reset();
        // An empty cached list does not count as a cached table; the code then goes on to add one.
        if (holdsOne)
            return;
    }
    IMVDBPtr<CMVDBUnknownList> own(new CMVDBUnknownList());
    own->Add(table);
    session->AddObjectsToCache(kTableKind, catalog.c_str(), schema.c_str(), name.c_str(), own.Get());
}

} // namespace

// Throws -1 without a reader, the same value the free function throws for a position it rejects.
RSColumnDesc& Migrava::GetColumnDesc(int i)
{
    if (!m_odbcManager)
        throw -1;
    const IMVDBPtr<IMVDataExporter> exporter = ExporterOf(m_exporter.Get());
    std::function<int(int)> order;
    // Capturing the local pointer by reference is enough, as the function is used only during the
    // call below.
    if (exporter)
        order = [&exporter](int at) { return exporter->GetColumnDescOrder(at); };
    // The leading :: is needed: inside the class the plain name would find this method instead of
    // the free function.
    return ::GetColumnDesc(*m_odbcManager, order, i);
}

// The exporter's count wins; without an exporter, or when it gives a null count, the reader's
// number of descriptors is used.
int Migrava::GetExportedColumnCount()
{
    const IMVDBPtr<IMVDataExporter> exporter = ExporterOf(m_exporter.Get());
    const short* count = exporter ? exporter->get_ColumnCount() : nullptr;
    if (count != nullptr)
        return *count;
    return m_odbcManager ? static_cast<int>(m_odbcManager->Columns.size()) : 0;
}

std::string Migrava::GetColumnType(const RSColumnDesc& column)
{
    return GetCatalogColumnType(m_sourceVersion, get_TargetDbms(), column);
}

// Works in two stages: the helper delivers the column's type as XML, then the transformer turns
// that into the type text. An empty result means no answer and sends GetTableColumnType to the
// catalog.
std::string Migrava::GetTableColumnTypeFromPrj(const std::string& qualifiedName, const RSColumnDesc& column,
                                               xml::XMLTransformer& transformer)
{
    MV_PROFILE_SCOPE("Migrava::GetTableColumnTypeFromPrj");
    std::string schema, table;
    SplitQualifiedName(qualifiedName, schema, table, m_sourceVersion);
    IMVDBDatabaseInfo2* target = m_targetDatabase ? m_targetDatabase.Get() : nullptr;
    CDatabaseInfoHelper helper(m_session.Get(), target);
    const std::string typeXml = helper.GetTableColumnType(schema, table, column.Name);
    if (typeXml.empty())
    {
        if (!m_session)
            return std::string();
        CXMLDatabaseInfoBuilder builder(m_session.Get());
        const std::shared_ptr<xml::XMLTransformer> trace = GetTransformHelper(110);
        if (!trace)
            return std::string();
        trace->Reset();
        std::string text;
        // The errors get a single root element so that they load as one document. They serve the
        // log alone; the returned text is empty whether or not this works.
        if (trace->LoadInput("<Errors>" + builder.get_Errors() + "</Errors>", "") &&
            trace->Transform(MigravaXslt::SessionExtensions(m_session.Get())))
            text = TrimBlanks(trace->GetResult());
        if (!text.empty())
            LogWriteText(("\nGetTableColumnType schema = \"" + schema + "\" object = \"" + table +
                          "\" column = \"" + column.Name + "\" error " + text)
                             .c_str());
        return std::string();
    }
    // The names go in as literal texts: any character, an apostrophe too, selects its column.
    transformer.Reset();
    // The chain stops at the first step that fails, so the transformation runs only with its
    // parameters, input and, if present, options in place.
    if (!transformer.SetTextParameter("schemaNameIn", schema) ||
        !transformer.SetTextParameter("tableNameIn", table) ||
        !transformer.SetTextParameter("columnNameIn", column.Name) || !transformer.LoadInput(typeXml, "") ||
        (m_optionsDocument && !transformer.SetDocumentParameter("Options", m_optionsDocument)) ||
        !transformer.Transform(MigravaXslt::SessionExtensions(m_session.Get())))
    {
        LogTraceF("\nERROR: %s", transformer.GetLastErrorText().c_str());
        return std::string();
    }
    const std::shared_ptr<xmlDoc> result = xml::CreateXMLDocument(transformer.GetResult());
    // A result that is no XML document is taken as the type text itself; otherwise the root's text
    // content is used, so "<x> INT </x>" gives "INT".
    if (!result || xmlDocGetRootElement(result.get()) == nullptr)
        return TrimBlanks(transformer.GetResult());
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(result.get()));
    const std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    // libxml2 hands the content over as the caller's own buffer; it is freed once text holds a
    // copy.
    xmlFree(content);
    return TrimBlanks(text);
}

// Fails only for a null column. Otherwise it returns 0, even if both sources give an empty text.
int Migrava::GetTableColumnType(std::string& text, const char*, const RSColumnDesc* column)
{
    MV_PROFILE_SCOPE("Migrava::GetTableColumnType");
    text.clear();
    if (column == nullptr)
        return -1;
    // A query's columns have no project entry: the catalog type stands for them.
    const std::shared_ptr<xml::XMLTransformer> transformer = GetTransformHelper(107);
    if (transformer && !m_hasSelect && m_currentTable != nullptr)
        text = GetTableColumnTypeFromPrj(GetOutTableName(m_currentTable, 0, true), *column, *transformer);
    if (text.empty())
        text = GetColumnType(*column);
    return 0;
}

// Rebuilds the cached column list in a fixed order: collect the names it holds, empty it, then add
// the result set's columns. Names still in m_leftOutQueryColumns at the end are those the result
// lacks: with A, B, C in the source and A, C in the result, B remains.
void Migrava::SetTableColumns(IMVDBObjectInfo* table)
{
    MV_PROFILE_SCOPE("Migrava::SetTableColumns");
    IMVDBPtr<IMVDBTableInfo> tableInfo;
    if (table == nullptr ||
        table->QueryInterface(IMVDBTableInfo::GetIDI(), tableInfo.GetVoidAddressOf()) != 0 || !tableInfo)
        return;
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list = CachedColumnList(table, tableInfo.Get());
    if (!list)
        return;
    // The source's columns, to tell which of them the result set leaves out.
    m_leftOutQueryColumns.clear();
    list->Reset();
    bool any = false;
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        if (list->get_Next(item.GetAddressOf()) != 0 || !item)
            break;
        any = true;
        IMVDBPtr<IMVDBColumnInfo> column;
        if (item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) == 0 && column)
            m_leftOutQueryColumns.insert(UpperColumnName(column.Get()));
    }
    // Must follow the loop above, which needs the old entries for their names.
    if (any)
        list->Clear();
    list->Reset();
    const int count = GetExportedColumnCount();
    for (int i = 0; i < count; ++i)
    {
        RSColumnDesc& column = GetColumnDesc(i);
        // Done before the ColumnInfo test, so a result column without such an object still counts
        // as present. Both sides are in upper case, which makes the match ignore case.
        m_leftOutQueryColumns.erase(UpperColumnName(column.Name));
        if (column.ColumnInfo == nullptr)
            continue;
        list->Add(column.ColumnInfo);
        IMVDBPtr<IMVDBDataTypeInfo> type;
        // -1 stands for an unknown type and stays when the column has no type object; only such
        // columns are described below.
        int32_t id = -1;
        if (column.ColumnInfo->get_DataTypeInfo(type.GetAddressOf()) >= 0 && type)
            type->get_DataType(&id);
        if (id != -1)
            continue;
        // The result set's own description becomes the column's type, named as the source's
        // catalog names it.
        IMVDBPtr<CDataTypeInfo> described(new CDataTypeInfo(m_session.Get()));
        CDataTypeValues& values = described->Values();
        values.TypeName = column.TypeName;
        values.Size = static_cast<int32_t>(column.ColumnSize);
        values.SizeKnown = true;
        // The descriptor has a single digit count, so it serves as both ends of the scale range.
        values.MinScale = values.MaxScale = column.DecimalDigits;
        values.MinScaleKnown = values.MaxScaleKnown = true;
        values.FurtherValue1 = 0;
        values.OdbcType = column.SqlType;
        // Resolving comes after the values are filled in, since it works on this object. If it
        // gives -1, or the product lies above kLastCatalogProduct, the type name from the
        // descriptor stays.
        const int32_t resolved = described->GetDataType(m_sourceVersion);
        if (resolved != -1 && m_sourceVersion.primary.DbmsType <= kLastCatalogProduct)
            values.TypeName =
                GetTargetColumnDataType(m_sourceVersion, resolved, static_cast<int32_t>(column.ColumnSize),
                                        column.DecimalDigits, column.DecimalDigits, false);
        IMVDBPtr<IMVDBDataTypeInfo> asType;
        described->QueryInterface(IMVDBDataTypeInfo::GetIDI(), asType.GetVoidAddressOf());
        column.ColumnInfo->set_DataTypeInfo(asType.Get());
    }
    list->Reset();
    // Called once the list is complete, so a table look-up that finds this entry also finds its
    // columns.
    CacheQueryTable(table);
    // The table's source script is built again from these columns.
    const std::string none;
    ::SetOption<std::string>(table, "BodyXML", &none);
    ::SetOption<std::string>(table, "SourceScript", &none);
}

// Works on m_currentTable, not on the argument, and does nothing without a non-empty /OTN value.
void Migrava::SetOutTableName(IMVDBObjectInfo*)
{
    MV_PROFILE_SCOPE("Migrava::SetOutTableName");
    const char* forced = m_parser ? m_parser->GetValue("/OTN") : nullptr;
    if (forced == nullptr || *forced == '\0' || m_currentTable == nullptr)
        return;
    const std::string name = GetOutTableName(m_currentTable, 0, true);
    std::string marked = GetTranslatedObjectName(name, 0);
    // The forced name goes in as an attribute value: escaped, so that any text stays one value.
    const std::string target = "\"Table\" target=\"" + XmlAttributeValue(forced) + "\"";
    // 7 is the length of "Table" with its two quotes. With /OTN set to Sales, each such mark
    // becomes "Table" target="Sales". The inserted text begins with the mark itself, so the search
    // resumes behind it; otherwise it would find the same place endlessly.
    for (size_t at = marked.find("\"Table\""); at != std::string::npos;
         at = marked.find("\"Table\"", at + target.size()))
        marked.replace(at, 7, target);
    TranslateScript(marked);
}

// The forced name has to reach the translator first, because the table's own name is translated
// right after it. Returns the source name; the target name goes to the output file name and, when
// translated, to m_currentTargetTableName.
std::string Migrava::SetOutPutTableInfo(IMVDBObjectInfo* table)
{
    MV_PROFILE_SCOPE("Migrava::SetOutPutTableInfo");
    SetOutTableName(table);
    const std::string name = GetOutTableName(table, 0, true);
    // Until a converter translates, the source name stands for the target's.
    std::string target = name;
    // Cleared first so that the previous table's target name does not survive when there is no
    // converter or the translation is empty.
    m_currentTargetTableName.clear();
    if (m_converter)
    {
        const std::string translated = TranslateScript(GetTranslatedObjectName(name, 0));
        if (!translated.empty())
            target = m_currentTargetTableName = translated;
    }
    SetOutputFilename(table, target);
    return name;
}
