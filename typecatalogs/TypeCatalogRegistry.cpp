// The catalog registry: building it from the catalog lists, choosing a catalog for a key, and
// the row walks of the type mapping. Built once per deliverable and never changed afterwards.
#include "TypeCatalogRegistry.h"

#include "CatalogDefs.h"
#include "TypeMapping.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <new>

namespace
{

// Stores the type catalogs of the products and answers two questions: which type id a source type
// name has, and which target type that id becomes. The shared registry is built on first use with
// its rows only noted; a catalog's rows are copied and indexed by Filled when a look-up first
// reaches it. A look-up picks a catalog by version key, takes the first and last position of a
// name or id from its maps, and walks the rows between them. Row order therefore decides results.
// The free functions at the end ask the shared registry.
constexpr size_t MapBuckets = 128;

// Null means tracing is off. It is atomic because the sink may be set while other threads are
// looking types up.
std::atomic<TypeMappingTraceSink> g_traceSink{nullptr};

void TraceF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceF(const char* format, ...)
{
    // Read once into a local, so a sink cleared after the test cannot become a null call.
    const TypeMappingTraceSink sink = g_traceSink.load();
    if (!sink)
        return;
    // Longer texts are cut to 511 characters and the terminator.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    sink(text);
}

const SourceTypeCatalog& EmptySourceCatalog()
{
    // Static, so the returned reference outlives the call. An unknown product thus reads as a
    // catalog without rows, not as an error.
    static const SourceTypeCatalog empty;
    return empty;
}

// Compared unsigned, so a maximum of -1 becomes 4294967295 and admits every length, while a length
// of -1 fits only a maximum of -1.
bool FitsSize(int32_t length, int32_t maxSize)
{
    return static_cast<uint32_t>(length) <= static_cast<uint32_t>(maxSize);
}

void TraceSourceRecord(const SourceTypeRecord& r)
{
    TraceF("SourceDataType: %d, %s, %d, %d, %d", r.TypeId, r.Name, r.MaxSize, r.MinScale, r.MaxScale);
}

} // namespace

// --- Building ---

void CTypeCatalogRegistry::AddInternalType(const SourceTypeRecord& record)
{
    if (m_internalList.empty())
        m_internalMap.reserve(MapBuckets);
    m_internalList.push_back(record);
    // Positions are stored rather than pointers, because a growing list moves its records. For a
    // repeated id the later record wins here, though the list keeps both.
    m_internalMap[record.TypeId] = m_internalList.size() - 1;
}

std::unique_ptr<SourceTypeCatalog>& CTypeCatalogRegistry::SourceSlot(const DB_VERSION_INFO& key)
{
    const int32_t dbms = key.primary.DbmsType;
    if (dbms < 0 || dbms >= MV_SOURCE_DBMS_SLOTS)
        throw CTypeCatalogException(MV_TYPECATALOG_E_FAIL,
                                    "source catalog for DBMS id " + std::to_string(dbms) + " out of range");
    // The shift by one puts sub type -1 into slot 0, the one FindSourceTypeCatalog falls back to.
    // A missing slot is created holding a null pointer, which callers have to fill.
    return m_source[dbms][key.primary.SubType + 1];
}

// Asking again for the same key returns the existing catalog, so the rows of several definitions
// add up in it.
SourceTypeCatalog& CTypeCatalogRegistry::RegisterSourceTypeCatalog(const DB_VERSION_INFO& key)
{
    std::unique_ptr<SourceTypeCatalog>& slot = SourceSlot(key);
    if (!slot)
    {
        slot = std::make_unique<SourceTypeCatalog>();
        slot->FirstByName.reserve(MapBuckets);
        slot->LastByName.reserve(MapBuckets);
    }
    return *slot;
}

// Adds a new catalog on every call, even for a key already present; SelectTargetTypeCatalog
// decides between them. The reference survives later additions because the vector holds pointers.
TargetTypeCatalog& CTypeCatalogRegistry::RegisterTargetTypeCatalog(const DB_VERSION_INFO& key,
                                                                   const char* builder)
{
    auto catalog = std::make_unique<TargetTypeCatalog>();
    catalog->Key = key;
    catalog->Builder = builder ? builder : "";
    catalog->FirstById.reserve(MapBuckets);
    catalog->LastById.reserve(MapBuckets);
    m_target.push_back(std::move(catalog));
    return *m_target.back();
}

// Rows of one name at positions 3, 5 and 7 leave first at 3 and last at 7. Both maps gain every
// name together, which SourceDataType relies on. A null name is filed as an empty one.
size_t CTypeCatalogRegistry::AddSourceType(SourceTypeCatalog& catalog, const SourceTypeRecord& record)
{
    catalog.List.push_back(record);
    const size_t position = catalog.List.size() - 1;
    const std::string name = record.Name ? record.Name : "";
    catalog.FirstByName.emplace(name, position); // keeps an existing entry
    catalog.LastByName[name] = position;
    return position;
}

size_t CTypeCatalogRegistry::AddTargetType(TargetTypeCatalog& catalog, const TargetTypeRecord& record)
{
    catalog.List.push_back(record);
    const size_t position = catalog.List.size() - 1;
    catalog.FirstById.emplace(record.TypeId, position);
    catalog.LastById[record.TypeId] = position;
    return position;
}

void CTypeCatalogRegistry::AddSourceCatalog(const SourceCatalogDef& def)
{
    const DB_VERSION_INFO key(def.DbmsType, def.SubType, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
    SourceTypeCatalog& catalog = RegisterSourceTypeCatalog(key);
    for (size_t i = 0; i < def.Rows.count; ++i)
        AddSourceType(catalog, def.Rows.rows[i]);
}

void CTypeCatalogRegistry::AddTargetCatalog(const TargetCatalogDef& def)
{
    TargetTypeCatalog& catalog = RegisterTargetTypeCatalog(def.Key, def.Builder);
    for (size_t i = 0; i < def.Rows.count; ++i)
        AddTargetType(catalog, def.Rows.rows[i]);
}

// Notes only where the rows are, so the row arrays must still exist when Filled copies them.
// Several definitions for one slot queue up in order.
void CTypeCatalogRegistry::DeferSourceCatalog(const SourceCatalogDef& def)
{
    const DB_VERSION_INFO key(def.DbmsType, def.SubType, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
    std::unique_ptr<SourceTypeCatalog>& slot = SourceSlot(key);
    if (!slot)
        slot = std::make_unique<SourceTypeCatalog>();
    slot->Pending.push_back(def.Rows);
}

// Unlike the source side, each definition gets a catalog of its own, so one pending table is
// enough.
void CTypeCatalogRegistry::DeferTargetCatalog(const TargetCatalogDef& def)
{
    auto catalog = std::make_unique<TargetTypeCatalog>();
    catalog->Key = def.Key;
    catalog->Builder = def.Builder ? def.Builder : "";
    catalog->Pending = def.Rows;
    m_target.push_back(std::move(catalog));
}

const SourceTypeCatalog& CTypeCatalogRegistry::Filled(const SourceTypeCatalog& catalog) const
{
    // Taken before the test, since another thread may be filling this catalog right now; the
    // second one then finds nothing pending. The mutex is held through a pointer because a mutex
    // itself could not move with the registry.
    std::lock_guard<std::mutex> lock(*m_fill);
    if (catalog.Pending.empty())
        return catalog;
    // The registry owns the catalog; only its deferred rows are added, as AddSourceCatalog would.
    auto& open = const_cast<SourceTypeCatalog&>(catalog);
    try
    {
        // Rows may already have been added directly; then the maps are in use and the reservation
        // is skipped.
        if (open.List.empty())
        {
            open.FirstByName.reserve(MapBuckets);
            open.LastByName.reserve(MapBuckets);
        }
        for (const RowTable<SourceTypeRecord>& rows : open.Pending)
            for (size_t i = 0; i < rows.count; ++i)
                AddSourceType(open, rows.rows[i]);
    }
    catch (const std::bad_alloc&)
    {
        throw CTypeCatalogException(MV_TYPECATALOG_E_OUTOFMEMORY, "out of memory building the type catalogs");
    }
    // Emptied last, as this marks the catalog as filled. From then on its rows stay in place, so
    // callers read them without the lock.
    open.Pending.clear();
    return catalog;
}

const TargetTypeCatalog& CTypeCatalogRegistry::Filled(const TargetTypeCatalog& catalog) const
{
    std::lock_guard<std::mutex> lock(*m_fill);
    // A null row pointer is the mark for a filled catalog, set again at the end.
    if (catalog.Pending.rows == nullptr)
        return catalog;
    auto& open = const_cast<TargetTypeCatalog&>(catalog);
    try
    {
        open.FirstById.reserve(MapBuckets);
        open.LastById.reserve(MapBuckets);
        for (size_t i = 0; i < open.Pending.count; ++i)
            AddTargetType(open, open.Pending.rows[i]);
    }
    catch (const std::bad_alloc&)
    {
        throw CTypeCatalogException(MV_TYPECATALOG_E_OUTOFMEMORY, "out of memory building the type catalogs");
    }
    open.Pending = {nullptr, 0};
    return catalog;
}

// --- Catalog look-ups ---

const SourceTypeCatalog& CTypeCatalogRegistry::FindSourceTypeCatalog(const DB_VERSION_INFO& key) const
{
    const int32_t dbms = key.primary.DbmsType;
    if (dbms < 0 || dbms >= MV_SOURCE_DBMS_SLOTS)
        return EmptySourceCatalog();
    const auto& slot = m_source[dbms];
    auto found = slot.find(key.primary.SubType + 1);
    // A sub type without a catalog of its own uses the product's general one: sub type 3 looks in
    // slot 4, then in slot 0.
    if (found == slot.end())
        found = slot.find(0);
    return found == slot.end() ? EmptySourceCatalog() : Filled(*found->second);
}

const TargetTypeCatalog* CTypeCatalogRegistry::SelectTargetTypeCatalog(const DbmsDescriptor& wanted) const
{
    const TargetTypeCatalog* best = nullptr;
    bool sameSub = false;
    bool sameMajor = false;
    bool sameMinor = false;
    // Walks from the last registered to the first, so the newest version of a product comes up
    // first. The tests below depend on that order.
    for (auto it = m_target.rbegin(); it != m_target.rend(); ++it)
    {
        const DbmsDescriptor& k = (*it)->Key.primary;
        if (k.DbmsType != wanted.DbmsType)
            continue;
        // The first catalog of the product is taken whatever its sub type, as a fallback. Then the
        // version moves down while it is not below the wanted one: with majors 9, 11 and 12 of the
        // wanted sub type, 10 gives 11 and 13 gives 12. A wanted major of -1 compares as the
        // largest number, so it gives the newest unless a catalog is keyed -1 itself.
        bool take;
        if (!best)
            take = true;
        else if (k.SubType != wanted.SubType)
            take = false;
        else if (!sameSub)
            take = true;
        else if (static_cast<uint32_t>(k.MajorVersion) < static_cast<uint32_t>(wanted.MajorVersion))
            take = false;
        else if (!sameMajor)
            take = true;
        else
            take = k.MinorVersion == wanted.MinorVersion && !sameMinor;
        if (!take)
            continue;
        best = it->get();
        // The flags describe the catalog just taken, so each later candidate is measured against
        // it.
        sameSub = k.SubType == wanted.SubType;
        sameMajor = k.MajorVersion == wanted.MajorVersion;
        sameMinor = k.MinorVersion == wanted.MinorVersion;
    }
    return best;
}

const TargetTypeCatalog* CTypeCatalogRegistry::FindTargetTypeCatalog(const DB_VERSION_INFO& key) const
{
    const TargetTypeCatalog* catalog = SelectTargetTypeCatalog(key.primary);
    if (catalog == nullptr)
    {
        // A product without any catalog is answered from the common one. Null remains only when
        // that is absent too.
        DbmsDescriptor common;
        common.DbmsType = MV_COMMON_DBMS_TYPE;
        catalog = SelectTargetTypeCatalog(common);
    }
    return catalog != nullptr ? &Filled(*catalog) : nullptr;
}

// For callers that cannot go on without a catalog: throws where FindTargetTypeCatalog returns
// null.
const TargetTypeCatalog& CTypeCatalogRegistry::GetTargetTypeCatalog(const DB_VERSION_INFO& key) const
{
    const TargetTypeCatalog* catalog = FindTargetTypeCatalog(key);
    if (!catalog)
        throw CTypeCatalogException(MV_TYPECATALOG_E_FAIL, "no target type catalog for DBMS id " +
                                                               std::to_string(key.primary.DbmsType));
    return *catalog;
}

// --- Type look-ups ---

int32_t CTypeCatalogRegistry::SourceDataType(const DB_VERSION_INFO& key, const std::string& typeName,
                                             int32_t length, int32_t /*precision*/, int32_t scale) const
{
    const SourceTypeCatalog& catalog = FindSourceTypeCatalog(key);
    // Parameters are dropped before the look-up, so NUMBER(10,2) is found as NUMBER.
    const std::string name = GetTypeNameWithoutParams(typeName);
    const auto first = catalog.FirstByName.find(name);
    if (first == catalog.FirstByName.end())
        return -1;
    const size_t last = catalog.LastByName.at(name);
    // The walk tests every row from the name's first to its last, whatever the rows' names.
    for (size_t pos = first->second; pos < catalog.List.size(); ++pos)
    {
        const SourceTypeRecord& r = catalog.List[pos];
        TraceSourceRecord(r);
        // The last row of the name is taken untested. With maxima 255 and 4000, length 100 takes
        // the first row and 9000 the second, so a known name always gets an id.
        if (pos == last)
            return r.TypeId;
        // Rows of other size kinds are passed over here and can be chosen only as the last row.
        const bool sized = r.SizeKind == 0 || r.SizeKind == 1;
        const bool scaled = !r.HasScale || (r.MinScale <= scale && scale <= r.MaxScale);
        if (sized && FitsSize(length, r.MaxSize) && scaled)
        {
            TraceSourceRecord(r);
            return r.TypeId;
        }
    }
    // The last position is never before the first, so the walk returns before it gets here.
    return catalog.List.back().TypeId;
}

void CTypeCatalogRegistry::FindTargetTypes(const DB_VERSION_INFO& key, int32_t typeId, int32_t length,
                                           int32_t /*precision*/, int32_t scale,
                                           std::vector<const TargetTypeRecord*>& out,
                                           bool collectTooSmall) const
{
    const TargetTypeCatalog& catalog = GetTargetTypeCatalog(key);
    const auto first = catalog.FirstById.find(typeId);
    // An unknown id adds nothing, and entries already in out stay.
    if (first == catalog.FirstById.end())
        return;
    const size_t last = catalog.LastById.at(typeId);
    for (size_t pos = first->second; pos < catalog.List.size(); ++pos)
    {
        const TargetTypeRecord& r = catalog.List[pos];
        // Collects the rows too small for the length, without the last one: for 4000, rows of 255
        // and 2000 are added. The scale plays no part.
        if (collectTooSmall)
        {
            if (pos == last)
                return;
            if (static_cast<uint32_t>(r.MaxSize) < static_cast<uint32_t>(length))
                out.push_back(&r);
            continue;
        }
        // Added without a size test, so outside the collecting mode a known id yields at least one
        // row.
        if (pos == last)
        {
            out.push_back(&r);
            return;
        }
        // The row's id is not compared, so the rows of one id must stand together in a catalog; a
        // foreign row between them could be added too.
        if (FitsSize(length, r.MaxSize) && r.MinScale <= scale && scale <= r.MaxScale)
            out.push_back(&r);
    }
}

std::string CTypeCatalogRegistry::GetTargetDataType(const DB_VERSION_INFO& key, int32_t typeId,
                                                    int32_t length, int32_t precision, int32_t scale) const
{
    return GetTargetDataType(key, typeId, length, precision, scale, false);
}

std::string CTypeCatalogRegistry::GetTargetDataType(const DB_VERSION_INFO& key, int32_t typeId,
                                                    int32_t length, int32_t precision, int32_t scale,
                                                    bool retried) const
{
    std::vector<const TargetTypeRecord*> records;
    FindTargetTypes(key, typeId, length, precision, scale, records, false);
    if (!records.empty())
    {
        // The first fitting row wins, so smaller sizes have to be listed before larger ones.
        const TargetTypeRecord& r = *records.front();
        TraceF("\nDatatype mapping: %s, %d, %d, %d", r.Name, r.MaxSize, r.MinScale, r.MaxScale);
        return r.Name;
    }
    if (retried)
        return "UNKNOWN";
    // Nothing found means the catalog lacks the id. It is tried once more as type 1, the id of
    // VARCHAR in the common catalog; the flag ends the recursion with UNKNOWN.
    return GetTargetDataType(key, 1, length, 0, 0, true);
}

const SourceTypeRecord* CTypeCatalogRegistry::FindInternalType(int32_t typeId) const
{
    const auto found = m_internalMap.find(typeId);
    return found == m_internalMap.end() ? nullptr : &m_internalList[found->second];
}

std::string CTypeCatalogRegistry::GetInternalTypeName(int32_t typeId) const
{
    const SourceTypeRecord* record = FindInternalType(typeId);
    return record ? record->Name : "UNKNOWN";
}

int32_t CTypeCatalogRegistry::GetInternalTypeSizeKind(int32_t typeId) const
{
    const SourceTypeRecord* record = FindInternalType(typeId);
    return record ? record->SizeKind : -1;
}

// Walks the list and compares case-sensitively; of records sharing a name, the first gives the id.
int32_t CTypeCatalogRegistry::GetInternalTypeIdByName(const std::string& name) const
{
    for (const SourceTypeRecord& record : m_internalList)
        if (name == record.Name)
            return record.TypeId;
    return -1;
}

// --- This deliverable's registry ---

const CTypeCatalogRegistry& GetTypeCatalogRegistry()
{
    // The language runs this initializer once even when threads race for it. If it throws, the
    // next call tries again.
    static const CTypeCatalogRegistry registry = []
    {
        try
        {
            CTypeCatalogRegistry built;
            RegisterAllTypeCatalogs(built);
            return built;
        }
        catch (const std::bad_alloc&)
        {
            throw CTypeCatalogException(MV_TYPECATALOG_E_OUTOFMEMORY,
                                        "out of memory building the type catalogs");
        }
    }();
    return registry;
}

// The same as TraceF, with external linkage and room for 1023 characters.
void TypeMappingTraceF(const char* format, ...)
{
    const TypeMappingTraceSink sink = g_traceSink.load();
    if (!sink)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    sink(text);
}

void SetTypeMappingTrace(TypeMappingTraceSink sink)
{
    g_traceSink.store(sink);
}

// Refers into the shared registry without copying. The name maps below hold positions in this
// list, so use them with the same key.
const std::vector<SourceTypeRecord>& GetSourceTypeList(DB_VERSION_INFO key)
{
    return GetTypeCatalogRegistry().FindSourceTypeCatalog(key).List;
}

const TypeNamePositionMap& GetSourceTypeFirstByName(DB_VERSION_INFO key)
{
    return GetTypeCatalogRegistry().FindSourceTypeCatalog(key).FirstByName;
}

const TypeNamePositionMap& GetSourceTypeLastByName(DB_VERSION_INFO key)
{
    return GetTypeCatalogRegistry().FindSourceTypeCatalog(key).LastByName;
}

const TargetTypeCatalog* FindTargetTypeCatalog(DB_VERSION_INFO key)
{
    return GetTypeCatalogRegistry().FindTargetTypeCatalog(key);
}

// Throws when no catalog is found, as do the two id maps below, whereas FindTargetTypeCatalog
// above returns null.
const std::vector<TargetTypeRecord>& GetTargetTypeList(DB_VERSION_INFO key)
{
    return GetTypeCatalogRegistry().GetTargetTypeCatalog(key).List;
}

const TypeIdPositionMap& GetTargetTypeFirstById(DB_VERSION_INFO key)
{
    return GetTypeCatalogRegistry().GetTargetTypeCatalog(key).FirstById;
}

const TypeIdPositionMap& GetTargetTypeLastById(DB_VERSION_INFO key)
{
    return GetTypeCatalogRegistry().GetTargetTypeCatalog(key).LastById;
}

const std::vector<SourceTypeRecord>& GetInternalTypeList()
{
    return GetTypeCatalogRegistry().GetInternalTypeList();
}

const TypeIdPositionMap& GetInternalTypeMap()
{
    return GetTypeCatalogRegistry().GetInternalTypeMap();
}
