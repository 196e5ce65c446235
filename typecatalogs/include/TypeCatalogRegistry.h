// The registry of the data-type catalogs: the internal type catalog, the source catalogs per
// product and edition, and the target catalogs per product, edition and version, with their look-ups.
// Each deliverable builds its own registry once, on first use, and only reads it afterwards.
#pragma once

#include "DbmsDescriptor.h"
#include "TypeCatalogRecords.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct SourceCatalogDef;
struct TargetCatalogDef;

// HRESULT-like codes carried by CTypeCatalogException.
constexpr int32_t MV_TYPECATALOG_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t MV_TYPECATALOG_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);

// DBMS id of the Common catalog, the answer for every target without a catalog of its own.
constexpr int32_t MV_COMMON_DBMS_TYPE = 40;
// Source catalogs are kept for DBMS ids 0 to MV_SOURCE_DBMS_SLOTS - 1.
constexpr int32_t MV_SOURCE_DBMS_SLOTS = 86;

// Failure of a catalog look-up (no target catalog at all) or of building the registry.
class CTypeCatalogException : public std::runtime_error
{
public:
    CTypeCatalogException(int32_t code, const std::string& message)
        : std::runtime_error(message), m_code(code)
    {
    }
    // The HRESULT-like code: MV_TYPECATALOG_E_FAIL or MV_TYPECATALOG_E_OUTOFMEMORY.
    int32_t GetCode() const { return m_code; }

private:
    int32_t m_code;
};

// Name (exact, case-sensitive) or type id to a position in a catalog's list.
using TypeNamePositionMap = std::unordered_map<std::string, size_t>;
using TypeIdPositionMap = std::unordered_map<int32_t, size_t>;

// One source catalog: rows in registration order and the first and last row of each name.
struct SourceTypeCatalog
{
    std::vector<SourceTypeRecord> List;
    TypeNamePositionMap FirstByName;
    TypeNamePositionMap LastByName;
    // Rows of deferred registrations, listed at the catalog's first look-up.
    std::vector<RowTable<SourceTypeRecord>> Pending;
};

// One target catalog: its key, rows in registration order and the first and last row of each id.
struct TargetTypeCatalog
{
    DB_VERSION_INFO Key;
    std::vector<TargetTypeRecord> List;
    TypeIdPositionMap FirstById;
    TypeIdPositionMap LastById;
    const char* Builder = ""; // static text naming the builder, for diagnostics
    // Rows of a deferred registration, listed at the catalog's first look-up.
    RowTable<TargetTypeRecord> Pending{nullptr, 0};
};

// Receives each trace line of the type mapping; nullptr switches tracing off.
using TypeMappingTraceSink = void (*)(const char* text);

class CTypeCatalogRegistry
{
public:
    CTypeCatalogRegistry() = default;
    CTypeCatalogRegistry(const CTypeCatalogRegistry&) = delete;
    CTypeCatalogRegistry& operator=(const CTypeCatalogRegistry&) = delete;
    CTypeCatalogRegistry(CTypeCatalogRegistry&&) = default;
    CTypeCatalogRegistry& operator=(CTypeCatalogRegistry&&) = default;

    // --- Building (only while the registry is filled) ---

    // Appends a record to the internal type catalog; the id map keeps the later record of an id.
    void AddInternalType(const SourceTypeRecord& record);
    // The catalog of (DbmsType, SubType), created empty unless it exists (a second registration adds
    // to the first catalog). Throws CTypeCatalogException for a DbmsType outside the source slots.
    SourceTypeCatalog& RegisterSourceTypeCatalog(const DB_VERSION_INFO& key);
    // Appends a new empty target catalog with this key; an equal key gets a second catalog.
    TargetTypeCatalog& RegisterTargetTypeCatalog(const DB_VERSION_INFO& key, const char* builder = "");
    // Appends a row and sets the first (when unset) and last position of its name or id.
    static size_t AddSourceType(SourceTypeCatalog& catalog, const SourceTypeRecord& record);
    static size_t AddTargetType(TargetTypeCatalog& catalog, const TargetTypeRecord& record);
    // Registers a whole catalog of the catalog files.
    void AddSourceCatalog(const SourceCatalogDef& def);
    void AddTargetCatalog(const TargetCatalogDef& def);
    // As the two above, with the rows listed only when a look-up or walk first reaches the catalog.
    void DeferSourceCatalog(const SourceCatalogDef& def);
    void DeferTargetCatalog(const TargetCatalogDef& def);

    // --- Catalog look-ups ---

    // The source catalog of the key's (DbmsType, SubType), else of (DbmsType, any subtype), else one
    // shared empty catalog. Versions play no part.
    const SourceTypeCatalog& FindSourceTypeCatalog(const DB_VERSION_INFO& key) const;
    // The target catalog chosen for the key (subtype, then nearest major version at or above, then
    // minor version); the Common catalog when no catalog has the DbmsType; nullptr when that is missing too.
    const TargetTypeCatalog* FindTargetTypeCatalog(const DB_VERSION_INFO& key) const;
    // As FindTargetTypeCatalog; throws CTypeCatalogException(E_FAIL) when no catalog is found.
    const TargetTypeCatalog& GetTargetTypeCatalog(const DB_VERSION_INFO& key) const;
    const std::vector<SourceTypeRecord>& GetInternalTypeList() const { return m_internalList; }
    const TypeIdPositionMap& GetInternalTypeMap() const { return m_internalMap; }

    // --- Type look-ups ---

    // Internal type id of a source type name (parameters removed, upper-cased) for a length and scale;
    // -1 when the name is not in the source catalog. The precision is not used.
    int32_t SourceDataType(const DB_VERSION_INFO& key, const std::string& typeName, int32_t length,
                           int32_t precision, int32_t scale) const;
    // Appends the target rows of an id: the rows that fit the length and scale, then the id's last row;
    // with collectTooSmall, the rows before the last whose MaxSize is below the length.
    void FindTargetTypes(const DB_VERSION_INFO& key, int32_t typeId, int32_t length, int32_t precision,
                         int32_t scale, std::vector<const TargetTypeRecord*>& out,
                         bool collectTooSmall) const;
    // Target type text of an internal type id; an id without rows is mapped as VARCHAR (id 1);
    // "UNKNOWN" when the catalog has no VARCHAR row either.
    std::string GetTargetDataType(const DB_VERSION_INFO& key, int32_t typeId, int32_t length,
                                  int32_t precision, int32_t scale) const;
    // The internal catalog's record of an id (the later one where an id has two), or nullptr.
    const SourceTypeRecord* FindInternalType(int32_t typeId) const;
    // Canonical name of an id; "UNKNOWN" for -1 and for an id without a record.
    std::string GetInternalTypeName(int32_t typeId) const;
    // SizeKind of an id's record (0 length, 1 precision); -1 for an id without a record.
    int32_t GetInternalTypeSizeKind(int32_t typeId) const;
    // Id of the first internal record whose name equals the text exactly; -1 when none.
    int32_t GetInternalTypeIdByName(const std::string& name) const;

    // --- Walks, for checks and listings ---

    const std::vector<std::unique_ptr<TargetTypeCatalog>>& TargetCatalogs() const
    {
        for (const auto& catalog : m_target)
            Filled(*catalog);
        return m_target;
    }
    // Calls fn(dbmsType, subType, catalog) for every registered source catalog.
    template <typename F> void ForEachSourceCatalog(F&& fn) const
    {
        for (int32_t dbms = 0; dbms < MV_SOURCE_DBMS_SLOTS; ++dbms)
            for (const auto& entry : m_source[dbms])
                fn(dbms, entry.first - 1, Filled(*entry.second));
    }

private:
    std::string GetTargetDataType(const DB_VERSION_INFO& key, int32_t typeId, int32_t length,
                                  int32_t precision, int32_t scale, bool retried) const;
    const TargetTypeCatalog* SelectTargetTypeCatalog(const DbmsDescriptor& wanted) const;
    // The catalog with its deferred rows listed (once, under m_fill).
    const SourceTypeCatalog& Filled(const SourceTypeCatalog& catalog) const;
    const TargetTypeCatalog& Filled(const TargetTypeCatalog& catalog) const;
    // The slot of a source catalog key, empty until registered; throws for a DBMS id out of range.
    std::unique_ptr<SourceTypeCatalog>& SourceSlot(const DB_VERSION_INFO& key);

    std::vector<SourceTypeRecord> m_internalList;
    TypeIdPositionMap m_internalMap;
    // Per DbmsType: subtype key (SubType + 1) to catalog.
    std::vector<std::map<int32_t, std::unique_ptr<SourceTypeCatalog>>> m_source{MV_SOURCE_DBMS_SLOTS};
    std::vector<std::unique_ptr<TargetTypeCatalog>> m_target;
    std::unique_ptr<std::mutex> m_fill = std::make_unique<std::mutex>();
};

// Fills a registry with every catalog of the system, in registration order: the internal type
// catalog, the source catalogs, then the target catalogs.
void RegisterAllTypeCatalogs(CTypeCatalogRegistry& registry);

// This deliverable's registry, built by RegisterAllTypeCatalogs on first use (thread-safe) and
// read-only afterwards. Throws CTypeCatalogException(E_OUTOFMEMORY) when memory runs out while building.
const CTypeCatalogRegistry& GetTypeCatalogRegistry();

// Installs the sink of the type mapping's trace lines (module-wide; nullptr: no tracing).
void SetTypeMappingTrace(TypeMappingTraceSink sink);
// Formats a line and hands it to the installed sink (nothing without one).
void TypeMappingTraceF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- The look-ups of this deliverable's registry, under the names the callers use ---

const std::vector<SourceTypeRecord>& GetSourceTypeList(DB_VERSION_INFO key);
const TypeNamePositionMap& GetSourceTypeFirstByName(DB_VERSION_INFO key);
const TypeNamePositionMap& GetSourceTypeLastByName(DB_VERSION_INFO key);
const TargetTypeCatalog* FindTargetTypeCatalog(DB_VERSION_INFO key);
// The three target getters throw CTypeCatalogException(E_FAIL) when no catalog is found.
const std::vector<TargetTypeRecord>& GetTargetTypeList(DB_VERSION_INFO key);
const TypeIdPositionMap& GetTargetTypeFirstById(DB_VERSION_INFO key);
const TypeIdPositionMap& GetTargetTypeLastById(DB_VERSION_INFO key);
const std::vector<SourceTypeRecord>& GetInternalTypeList();
const TypeIdPositionMap& GetInternalTypeMap();
