// Reads the system tables of an Access file through libmdb. The file is opened read-only; the
// query rows are read once when the file opens, table columns when a query needs them.
#include "AccessFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include <mdbtools.h>

namespace
{

// Opens an Access file, keeps its stored queries in memory and answers questions about query text,
// fields and table columns. Open checks the path, reads the catalog and then both system tables,
// and a failure at any step yields an error number and text instead of an object. Queries are held
// as name and id pairs, and their rows are filed under the same id text. Fields resolves a name to
// a query or a table and hands itself to the query builder as the lookup, so queries built on
// other queries resolve recursively. Table fields are cached after the first read.
const int kQueryObjectType = 5;
// Bounds the recursion in Fields. Without it a query that names itself as a source, directly or
// through others, would recurse until the stack ran out.
const int kMaxQueryDepth = 16;
// 262144 bytes for each bound column. The same number goes to mdb_set_bind_size, so libmdb and the
// buffers of BoundTable agree on the limit.
const size_t kBindSize = 1 << 18;

// Compares byte by byte. The size check comes first so that b can be indexed with positions of a,
// and the casts are needed because tolower is undefined for negative char values.
bool SameAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The catalog entry of the table of that name: exact, else ignoring ASCII case; null without one.
MdbCatalogEntry* FindTable(MdbHandle* mdb, const std::string& name)
{
    // The exact pass covers the whole catalog before case is ignored, so with "orders" listed
    // ahead of "Orders" a search for "Orders" still finds the second.
    for (int pass = 0; pass < 2; ++pass)
        for (unsigned i = 0; mdb->catalog != nullptr && i < mdb->catalog->len; ++i)
        {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE &&
                (pass == 0 ? name == e->object_name : SameAscii(e->object_name, name)))
                return e;
        }
    return nullptr;
}

// A table read row by row with every named column bound as text.
class BoundTable
{
public:
    BoundTable(MdbHandle* mdb, const char* name, const std::vector<const char*>& columns)
    {
        // libmdb takes the name as a writable char pointer, hence the copy with its terminating
        // zero.
        std::vector<char> tableName(name, name + std::strlen(name) + 1);
        m_table = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE);
        if (m_table == nullptr || mdb_read_columns(m_table) == nullptr)
            return;
        mdb_rewind_table(m_table);
        // Both vectors get their final size before the first bind. libmdb keeps the addresses of
        // the elements, so a later resize would leave it writing to freed memory.
        m_values.resize(columns.size());
        m_lengths.resize(columns.size(), 0);
        for (size_t i = 0; i < columns.size(); ++i)
        {
            m_values[i].assign(kBindSize + 1, '\0');
            std::vector<char> column(columns[i], columns[i] + std::strlen(columns[i]) + 1);
            if (mdb_bind_column_by_name(m_table, column.data(), &m_values[i][0], &m_lengths[i]) < 0)
                m_ok = false;
        }
    }
    ~BoundTable()
    {
        if (m_table != nullptr)
            mdb_free_tabledef(m_table);
    }
    bool Ok() const { return m_table != nullptr && m_ok; }
    bool Next()
    {
        // Emptied before each fetch, so that a column the fetch does not fill cannot show the
        // value of the row before.
        for (size_t i = 0; i < m_values.size(); ++i)
        {
            m_values[i][0] = '\0';
            m_lengths[i] = 0;
        }
        return mdb_fetch_row(m_table) != 0;
    }
    // Stops at the first zero byte. The length is held between 0 and kBindSize, so a negative one
    // gives an empty string.
    std::string Text(size_t i) const
    {
        const size_t length = std::min(static_cast<size_t>(std::max(m_lengths[i], 0)), kBindSize);
        return std::string(m_values[i].data(), strnlen(m_values[i].data(), length));
    }
    // Keeps zero bytes, unlike Text, for binary columns such as the Order key of MSysQueries.
    std::string Bytes(size_t i) const
    {
        const size_t length = std::min(static_cast<size_t>(std::max(m_lengths[i], 0)), kBindSize);
        return std::string(m_values[i].data(), length);
    }
    // Empty or non-numeric text gives 0.
    int Int(size_t i) const { return std::atoi(Text(i).c_str()); }

private:
    MdbTableDef* m_table = nullptr;
    bool m_ok = true;
    std::vector<std::string> m_values;
    std::vector<int> m_lengths;
};

} // namespace

void CAccessFile::MdbHandleDeleter::operator()(void* handle) const
{
    mdb_close(static_cast<MdbHandle*>(handle));
}

CAccessFile::~CAccessFile() = default;

// Returns null with errorNumber and error set on failure, and leaves both untouched on success.
// 3024 means that no regular file is at the path, 3343 that the file could not be read as a
// database.
std::unique_ptr<CAccessFile> CAccessFile::Open(const std::string& path, int& errorNumber, std::string& error)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    {
        errorNumber = 3024;
        error = "Could not find file '" + path + "'.";
        return nullptr;
    }
    std::unique_ptr<CAccessFile> file(new CAccessFile());
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (mdb != nullptr)
    {
        // Ownership passes to the object at once, so the failure return below closes the handle as
        // well.
        file->m_mdb.reset(mdb);
        mdb_set_bind_size(mdb, kBindSize);
    }
    std::string detail;
    // The order matters: the handle is tested first, then the catalog is loaded, which FindTable
    // walks later, and only then are the system tables read.
    if (mdb == nullptr || mdb_read_catalog(mdb, MDB_ANY) == nullptr || !file->ReadSystemTables(detail))
    {
        errorNumber = 3343;
        error = "Unrecognized database format '" + path + "'." + (detail.empty() ? "" : " " + detail);
        return nullptr;
    }
    return file;
}

// Fills m_queries from MSysObjects and m_rows from MSysQueries. The rows stay in file order here,
// as the query builder sorts them.
bool CAccessFile::ReadSystemTables(std::string& error)
{
    MdbHandle* mdb = static_cast<MdbHandle*>(m_mdb.get());
    BoundTable objects(mdb, "MSysObjects", {"Id", "Name", "Type"});
    if (!objects.Ok())
    {
        error = "The file has no readable MSysObjects table.";
        return false;
    }
    while (objects.Next())
        if (objects.Int(2) == kQueryObjectType)
            m_queries.emplace_back(objects.Text(1), objects.Text(0));
    BoundTable rows(mdb, "MSysQueries",
                    {"ObjectId", "Attribute", "Order", "Name1", "Name2", "Expression", "Flag"});
    if (!rows.Ok())
    {
        // A file with no stored queries can do without MSysQueries, so it still opens.
        if (m_queries.empty())
            return true;
        error = "The file has no readable MSysQueries table.";
        return false;
    }
    while (rows.Next())
    {
        AccessQueryRow row;
        row.attribute = rows.Int(1);
        // Read as bytes because the key is binary and only its byte order counts. Text would cut
        // it at the first zero byte.
        row.order = rows.Bytes(2);
        row.name1 = rows.Text(3);
        row.name2 = rows.Text(4);
        row.expression = rows.Text(5);
        row.flag = rows.Int(6);
        // Filed under the id as text, the form m_queries holds, so the two match without
        // converting numbers.
        m_rows[rows.Text(0)].push_back(row);
    }
    return true;
}

// An exact name wins over one that differs only in case. The pointer leads into m_queries and must
// not be kept past a change to it.
const std::string* CAccessFile::FindQuery(const std::string& name) const
{
    for (const auto& query : m_queries)
        if (query.first == name)
            return &query.second;
    for (const auto& query : m_queries)
        if (SameAscii(query.first, name))
            return &query.second;
    return nullptr;
}

std::vector<std::string> CAccessFile::QueryNames() const
{
    std::vector<std::string> names;
    for (const auto& query : m_queries)
        names.push_back(query.first);
    return names;
}

// Reads the table afresh on each call and does not use the field cache. Returns false when the
// table is absent or its columns cannot be read.
bool CAccessFile::TableColumns(const std::string& name, std::vector<MVDBAccessColumn>& columns)
{
    columns.clear();
    MdbCatalogEntry* entry = FindTable(static_cast<MdbHandle*>(m_mdb.get()), name);
    if (entry == nullptr)
        return false;
    MdbTableDef* table = mdb_read_table(entry);
    if (table == nullptr)
        return false;
    const bool read = mdb_read_columns(table) != nullptr;
    for (unsigned i = 0; read && i < table->num_cols; ++i)
    {
        const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        MVDBAccessColumn facts;
        facts.name = column->name;
        facts.type = column->col_type;
        facts.size = column->col_size;
        facts.precision = column->col_prec;
        facts.scale = column->col_scale;
        // The "Required" property: "yes" when the column takes no nulls (a Boolean never does).
        const char* required = mdb_col_get_prop(column, "Required");
        facts.required = column->col_type == MDB_BOOL || (required != nullptr && required[0] == 'y');
        columns.push_back(facts);
    }
    mdb_free_tabledef(table);
    return read;
}

// Queries are looked up before tables, so a query hides a table of the same name. The result is
// false when nothing has that name or the nesting limit is reached.
bool CAccessFile::Fields(const std::string& name, std::vector<AccessField>& fields, int depth)
{
    fields.clear();
    if (const std::string* id = FindQuery(name))
    {
        if (depth >= kMaxQueryDepth)
            return false;
        // Each level of nesting adds one to depth. ReadQuery starts its sources at 1, so nested
        // queries are built at depths 1 to 15 and refused at 16. The rows are passed by value,
        // which keeps the stored ones as they were read.
        const AccessQueryDef def =
            BuildAccessQuery(m_rows[*id], [this, depth](const std::string& n, std::vector<AccessField>& f)
                             { return Fields(n, f, depth + 1); });
        fields = def.fields;
        return true;
    }
    // The cache is searched without regard to case, so "customers" is served from an entry stored
    // as "Customers".
    for (const auto& cached : m_tableFields)
        if (SameAscii(cached.first, name))
        {
            fields = cached.second;
            return true;
        }
    MdbCatalogEntry* entry = FindTable(static_cast<MdbHandle*>(m_mdb.get()), name);
    if (entry == nullptr)
        return false;
    MdbTableDef* table = mdb_read_table(entry);
    if (table == nullptr)
        return false;
    if (mdb_read_columns(table) != nullptr)
        for (unsigned i = 0; i < table->num_cols; ++i)
        {
            const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            // Data type numbers: libmdb's equal the access library's up to 15; 16 is a decimal.
            const int type = column->col_type == MDB_NUMERIC ? 20 : column->col_type;
            fields.push_back({column->name, type});
        }
    mdb_free_tabledef(table);
    m_tableFields[name] = fields;
    return true;
}

// Builds the SQL text and the field list together. The lookup starts at depth 1 because this query
// is itself the outermost level.
bool CAccessFile::ReadQuery(const std::string& name, AccessQueryDef& query)
{
    const std::string* id = FindQuery(name);
    if (id == nullptr)
        return false;
    query = BuildAccessQuery(m_rows[*id], [this](const std::string& n, std::vector<AccessField>& f)
                             { return Fields(n, f, 1); });
    return true;
}
