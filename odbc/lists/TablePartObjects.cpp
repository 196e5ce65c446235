// Index, foreign key and primary key objects from a table's catalog rows. Each row is read once
// into its attributes; rows group with the other rows of their parent element, in document order.
#include "TablePartObjects.h"

#include <cstring>
#include <map>
#include <vector>

#include "DatabaseInfoXslt.h"
#include "MVEUtf8.h"

namespace
{

// Turns the catalog rows of one table into index, foreign key or primary key script objects. The
// XML is flattened once into rows of attributes, and the builder then goes over that list,
// starting an object at the first row of a group and scanning the list again for the rows that
// supply its columns. Rows belong together only under the same parent element, so separate results
// in one document do not mix. The row list must not change after construction, since references
// and pointers into it are held while building. Several attributes are read differently depending
// on the source database's name.
struct Row
{
    const xmlNode* parent = nullptr;
    std::map<std::string, std::string> attributes;

    // True for an attribute that is present but empty, where Filled is false.
    bool Has(const char* name) const { return attributes.count(name) != 0; }
    // The attribute's text; empty when the row has none.
    const std::string& Text(const char* name) const
    {
        // Static because a reference is returned, which has to outlive the call.
        static const std::string none;
        const auto found = attributes.find(name);
        return found != attributes.end() ? found->second : none;
    }
    // True when both rows hold the attribute with one text.
    bool Same(const Row& other, const char* name) const
    {
        // Two rows that both lack the attribute are not the same by this test; callers that want
        // them to match must check for that themselves.
        const auto mine = attributes.find(name);
        const auto theirs = other.attributes.find(name);
        return mine != attributes.end() && theirs != other.attributes.end() && mine->second == theirs->second;
    }
    bool Is(const char* name, const char* text) const
    {
        const auto found = attributes.find(name);
        return found != attributes.end() && found->second == text;
    }
    bool Filled(const char* name) const { return !Text(name).empty(); }
};

void CollectRows(const xmlNode* node, std::vector<Row>& rows)
{
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // Only elements named exactly Row and without a namespace count. The walk goes on into
        // their children as well, so nested rows are collected after the row around them.
        if (child->ns == nullptr && std::strcmp(reinterpret_cast<const char*>(child->name), "Row") == 0)
        {
            Row row;
            // The parent only identifies the group; it is compared, never followed.
            row.parent = node;
            for (const xmlAttr* attribute = child->properties; attribute != nullptr;
                 attribute = attribute->next)
            {
                if (attribute->ns != nullptr)
                    continue;
                // Names with control characters come back from their stand-ins (MVEUtf8.h).
                xmlChar* value = xmlNodeListGetString(child->doc, attribute->children, 1);
                row.attributes[reinterpret_cast<const char*>(attribute->name)] =
                    value != nullptr ? RestoreXmlStandIns(reinterpret_cast<const char*>(value)) : "";
                // libxml2 allocates the value and the caller frees it. The map already holds its
                // own copy by now.
                xmlFree(value);
            }
            rows.push_back(std::move(row));
        }
        CollectRows(child, rows);
    }
}

// Spaces, tabs and line breaks trimmed at both ends and each run of them made one space.
std::string NormalizeSpace(const std::string& text)
{
    std::string out;
    bool gap = false;
    for (const char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            // A run of blanks is remembered but written only before the next visible character,
            // which drops it at both ends: "  PK  A " becomes "PK A". Blanks before any output are
            // not remembered at all.
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// Holds the target by reference, so the target must outlive the builder. The constructor gathers
// everything the three build methods read, and one builder serves one kind of object.
class PartBuilder
{
public:
    PartBuilder(const TablePartTarget& target, xmlDoc* rows) : m_target(target)
    {
        m_source = DatabaseInfoSourceName(target.info);
        IMVDBObjectInfo* table = nullptr;
        // Attach takes over the reference that get_ObjectId returned. If the table is not found,
        // m_table stays empty and building goes on.
        if (target.info->get_ObjectId(target.tableId, &table) == 0)
            m_table.Attach(table);
        // The cast relies on libxml2 giving documents and nodes the same leading fields, children
        // among them.
        CollectRows(reinterpret_cast<const xmlNode*>(rows), m_rows);
    }

    void Indexes();
    void ForeignKeys();
    void PrimaryKeys();

private:
    IMVDBPtr<IMVDBObjectInfo> Create(const char* type)
    {
        return DatabaseInfoNewScriptObject(m_target.info, type);
    }
    static void Set(IMVDBObjectInfo* object, const char* name, const std::string& value)
    {
        // A failed Create therefore costs only that object: its attributes are skipped and the
        // rest of the run continues.
        if (object != nullptr)
            object->SetAttribute(name, value.c_str());
    }
    static void AddChild(IMVDBObjectInfo* parent, IMVDBObjectInfo* child)
    {
        if (parent == nullptr || child == nullptr)
            return;
        // Parent and child are linked by the child's numeric id, not by pointer, so the child must
        // already have its ObjectID.
        int32_t id = 0;
        ::GetParam(child, "ObjectID", &id);
        parent->AddChildObject(id);
    }
    void AddToTable(IMVDBObjectInfo* script)
    {
        DatabaseInfoAddScriptToTable(m_target.info, m_table.Get(), script);
    }
    bool SourceIs(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            if (m_source == name)
                return true;
        return false;
    }

    const TablePartTarget& m_target;
    std::string m_source;
    IMVDBPtr<IMVDBObjectInfo> m_table;
    std::vector<Row> m_rows;
};

// One Index per index name and qualifier, with one ON child per column row.
void PartBuilder::Indexes()
{
    for (size_t at = 0; at < m_rows.size(); ++at)
    {
        const Row& row = m_rows[at];
        if (!row.Filled("index_name"))
            continue;
        const std::string& name = row.Text("index_name");
        // Counts the earlier rows of the same index name, whatever their qualifier. If one of them
        // also has the same qualifier, this row is just another column of an index already built.
        size_t earlier = 0;
        bool repeated = false;
        for (size_t before = 0; before < at; ++before)
        {
            const Row& other = m_rows[before];
            if (other.parent != row.parent || !other.Same(row, "index_name"))
                continue;
            ++earlier;
            // The second test is needed because Same is false when both rows lack the qualifier,
            // and such rows still form one index.
            if (other.Same(row, "index_qualifier") ||
                (!other.Has("index_qualifier") && !row.Has("index_qualifier")))
                repeated = true;
        }
        if (repeated)
            continue;
        IMVDBPtr<IMVDBObjectInfo> index = Create("Index");
        AddToTable(index.Get());
        // An Informix name that begins with a digit gets a prefix: "100_1" becomes "idx_100_1".
        if (m_source == "INFORMIX" && name[0] >= '0' && name[0] <= '9')
            Set(index.Get(), "name", "idx_" + name);
        else if (SourceIs({"DB2", "SAPHANA", "HiRDB"}) && earlier > 0)
            Set(index.Get(), "name", name + std::to_string(earlier));
        else
            Set(index.Get(), "name", name);
        // Anything but an explicit "0", a missing attribute included, makes the index non-unique.
        Set(index.Get(), "unique", row.Is("non_unique", "0") ? "yes" : "no");
        Set(index.Get(), "schema", m_target.schema);
        Set(index.Get(), "object", m_target.name);
        Set(index.Get(), "clustered", row.Is("is_clustered", "1") ? "CLUSTERED" : "NONCLUSTERED");
        Set(index.Get(), "index_type", row.Text("filter_condition"));
        // The access method where the reader names it (btree, hash, gist, fulltext, spatial...).
        if (row.Filled("index_method"))
        {
            std::string method = row.Text("index_method");
            // Letters are folded by hand, for ASCII only, so the result does not depend on the
            // locale.
            for (char& c : method)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            Set(index.Get(), "method", method);
        }
        // For this source the cardinality and pages columns describe an XML index instead of
        // statistics, with pages telling whether it is the primary one.
        if (m_source == "MSSQL" && row.Is("cardinality", "1"))
        {
            Set(index.Get(), "IsXml", "1");
            std::string pages = row.Text("pages");
            for (char& c : pages)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            if (pages == "PRIMARY")
                Set(index.Get(), "XmlSecPri", "primary");
        }
        if (row.Is("is_nested", "1"))
            Set(index.Get(), "IsNested", "1");
        if (row.Is("nulls_not_distinct", "yes"))
            Set(index.Get(), "nulls_not_distinct", "yes");
        // Rows of these sources may carry an expression's text in cardinality. When it is filled,
        // it takes the column's place as the name and is marked with expr.
        const bool expressions =
            SourceIs({"ORA", "POSTGRESQL", "GREENPLUM", "ENTERPRISEDB_PPSS", "ENTERPRISEDB_PPAS"});
        // The scan covers the whole list, not just the rows from here on; the children follow
        // document order. A row without a column name adds no child.
        for (const Row& column : m_rows)
        {
            if (column.parent != row.parent || !column.Same(row, "index_name") ||
                column.Text("index_qualifier") != row.Text("index_qualifier") ||
                !column.Filled("column_name"))
                continue;
            IMVDBPtr<IMVDBObjectInfo> on = Create("ON");
            if (expressions && column.Filled("cardinality"))
            {
                Set(on.Get(), "name", column.Text("cardinality"));
                Set(on.Get(), "expr", "yes");
            }
            else
            {
                Set(on.Get(), "name", column.Text("column_name"));
                if (m_source == "SYBASE_ASE")
                    Set(on.Get(), "expr", column.Is("pages", "1") ? "yes" : "no");
            }
            // Any code other than A or D leaves the order unset.
            if (column.Is("asc_or_desc", "A"))
                Set(on.Get(), "order", "ASC");
            if (column.Is("asc_or_desc", "D"))
                Set(on.Get(), "order", "DESC");
            // A column prefix's length, operator class and NULLS order, INCLUDE columns and a collation.
            if (column.Filled("sub_part"))
                Set(on.Get(), "prefix", column.Text("sub_part"));
            if (column.Filled("operator_class"))
                Set(on.Get(), "opclass", column.Text("operator_class"));
            if (column.Filled("nulls_order"))
                Set(on.Get(), "nulls", column.Text("nulls_order"));
            if (column.Is("included", "yes"))
                Set(on.Get(), "include", "yes");
            if (column.Filled("index_collation"))
                Set(on.Get(), "collation", column.Text("index_collation"));
            AddChild(index.Get(), on.Get());
        }
    }
}

// The referential rule of a catalog code; none for another text.
std::string RuleOfCode(const std::string& code)
{
    static const std::map<std::string, std::string> rules = {
        {"0", "CASCADE"}, {"1", "RESTRICT"}, {"2", "SET NULL"}, {"3", "NO ACTION"}, {"4", "SET DEFAULT"}};
    // An unknown or empty code gives an empty text, so the key still gets its delete and update
    // attributes, without a rule in them.
    const auto found = rules.find(code);
    return found != rules.end() ? found->second : std::string();
}

// One ForeignKey per key name and referenced table of this table, with its column pairs.
void PartBuilder::ForeignKeys()
{
    // Both sides are normalized before they are compared, so a difference in spelling that
    // normalizing removes does not lose a key. Rows whose referencing table is another one are
    // skipped.
    const std::string table = DatabaseInfoNormalizedName(m_target.info, m_target.name);
    for (size_t at = 0; at < m_rows.size(); ++at)
    {
        const Row& row = m_rows[at];
        if (DatabaseInfoNormalizedName(m_target.info, row.Text("fktable_name")) != table)
            continue;
        bool repeated = false;
        for (size_t before = 0; before < at && !repeated; ++before)
        {
            const Row& other = m_rows[before];
            // The referenced table is part of the test, so one key name pointing at two tables
            // gives two objects.
            repeated =
                other.parent == row.parent && other.Same(row, "fk_name") && other.Same(row, "pktable_name");
        }
        if (repeated)
            continue;
        IMVDBPtr<IMVDBObjectInfo> key = Create("ForeignKey");
        // Attached before its attributes and columns are filled in, unlike a primary key, so it
        // reaches the table even when no column row follows.
        AddToTable(key.Get());
        Set(key.Get(), "schema", m_target.schema);
        Set(key.Get(), "object", m_target.name);
        Set(key.Get(), "fk_name", row.Text("fk_name"));
        Set(key.Get(), "pk_name", row.Text("pk_name"));
        Set(key.Get(), "fk_schema", row.Text("fktable_schem"));
        Set(key.Get(), "fk_table", row.Text("fktable_name"));
        Set(key.Get(), "ref_schema", row.Text("pktable_schem"));
        Set(key.Get(), "ref_table", row.Text("pktable_name"));
        Set(key.Get(), "delete", RuleOfCode(row.Text("delete_rule")));
        Set(key.Get(), "update", RuleOfCode(row.Text("update_rule")));
        if (row.Filled("multi_pkcolumn_name"))
        {
            // Column lists in one row pair by position.
            const char* const word = "[A-Z][A-Z0-9_]*";
            const std::vector<std::string> refs =
                DatabaseInfoRegexMatches(row.Text("multi_pkcolumn_name"), word, "i");
            const std::vector<std::string> columns =
                DatabaseInfoRegexMatches(row.Text("multi_fkcolumn_name"), word, "i");
            // With columns "a_id, b_id" and references "id, code", a_id pairs with id and b_id
            // with code. A column without a partner gets an empty ref_column; surplus references
            // are dropped.
            for (size_t n = 0; n < columns.size(); ++n)
            {
                IMVDBPtr<IMVDBObjectInfo> ref = Create("REFERENCE");
                Set(ref.Get(), "column", columns[n]);
                Set(ref.Get(), "ref_column", n < refs.size() ? refs[n] : std::string());
                AddChild(key.Get(), ref.Get());
            }
        }
        else
            for (const Row& column : m_rows)
            {
                // Names alone could join keys of different schemas, so both schemas must agree
                // too. They are compared as text, where a missing one equals an empty one.
                if (column.parent != row.parent || !column.Same(row, "fk_name") ||
                    !column.Same(row, "pktable_name") || !column.Same(row, "fktable_name") ||
                    column.Text("pktable_schem") != row.Text("pktable_schem") ||
                    column.Text("fktable_schem") != row.Text("fktable_schem") ||
                    !column.Filled("fkcolumn_name"))
                    continue;
                IMVDBPtr<IMVDBObjectInfo> ref = Create("REFERENCE");
                Set(ref.Get(), "column", column.Text("fkcolumn_name"));
                Set(ref.Get(), "ref_column", column.Text("pkcolumn_name"));
                AddChild(key.Get(), ref.Get());
            }
        Set(key.Get(), "no_check_option", row.Text("no_check_option"));
        Set(key.Get(), "enforced", row.Text("enforced"));
        // Only these two codes are passed on; for others the attribute is not written at all.
        if (row.Is("deferrability", "5") || row.Is("deferrability", "6"))
            Set(key.Get(), "deferrability", row.Text("deferrability"));
    }
}

// One PrimaryKey per table name; attached with its last column row.
void PartBuilder::PrimaryKeys()
{
    const bool interbase = m_source == "INTERBASE";
    for (size_t at = 0; at < m_rows.size(); ++at)
    {
        const Row& row = m_rows[at];
        if (!row.Filled("table_name"))
            continue;
        bool repeated = false;
        // The first row of each table name starts the key and also supplies its name; later rows
        // add only columns.
        for (size_t before = 0; before < at && !repeated; ++before)
            repeated = m_rows[before].parent == row.parent && m_rows[before].Same(row, "table_name");
        if (repeated)
            continue;
        IMVDBPtr<IMVDBObjectInfo> key = Create("PrimaryKey");
        Set(key.Get(), "name", interbase ? NormalizeSpace(row.Text("pk_name")) : row.Text("pk_name"));
        Set(key.Get(), "schema", m_target.schema);
        Set(key.Get(), "object", m_target.name);
        std::vector<const Row*> columns;
        // For ACCESS the rows may describe other indexes too, so only those whose index name
        // matches PRIMARYKEY, in any case, count as key columns.
        for (const Row& column : m_rows)
            if (column.parent == row.parent && column.Same(row, "table_name") &&
                column.Filled("column_name") &&
                (m_source != "ACCESS" || DatabaseInfoRegexTest(column.Text("index_name"), "PRIMARYKEY", "i")))
                columns.push_back(&column);
        for (const Row* column : columns)
        {
            IMVDBPtr<IMVDBObjectInfo> ref = Create("REFERENCE");
            Set(ref.Get(), "column",
                interbase ? NormalizeSpace(column->Text("column_name")) : column->Text("column_name"));
            AddChild(key.Get(), ref.Get());
            // The key joins the table only once its last column is in place. If no row qualified,
            // this loop does not run and the key is never attached.
            if (column == columns.back())
                AddToTable(key.Get());
        }
    }
}

} // namespace

bool BuildsTablePartObjects(int32_t kind)
{
    // The accepted kinds are 32 for indexes, 22 for foreign keys and 21 for primary keys.
    // BuildTablePartObjects relies on this list, as its last branch takes whatever is left for
    // primary keys.
    return kind == 32 || kind == 22 || kind == 21;
}

int BuildTablePartObjects(int32_t kind, xmlDoc* rows, const TablePartTarget& target)
{
    // Checked before the builder exists, because its constructor uses target.info at once.
    if (!BuildsTablePartObjects(kind) || rows == nullptr || target.info == nullptr)
        return -1;
    PartBuilder builder(target, rows);
    if (kind == 32)
        builder.Indexes();
    else if (kind == 22)
        builder.ForeignKeys();
    else
        builder.PrimaryKeys();
    // Zero means the rows were processed, not that an object was made; a document without matching
    // rows also ends here.
    return 0;
}
