// The interfaces of the component model and of the database library as an outside client writes
// them: operations in their fixed slot order, with the Linux argument forms. Written without the
// system's own headers, so a client built from these calls the libraries by slot alone. The
// comment beside each operation is its slot. The names are the published ones, in the global
// namespace, as a client names them (the sanitizer's dynamic type checks compare them by name).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Declares the abstract classes through which a client and the database library call each other,
// and the plain structures passed between them. Each interface descends from one root by single
// inheritance, so its own operations go on numbering where its base stops: an option set starts at
// 4, an object info at 10, a session at 52. A manager creates sessions, and a session takes in the
// client's log, profiler and error objects. Calls are resolved by position alone, so inserting,
// removing or reordering a virtual operation shifts all later slots while everything still
// compiles.
class IMVDBUnknown
{
public:
    // The client's own objects return the new count from both AddRef and Release. An
    // implementation that returns something else would still link, since only the position and the
    // argument form are fixed here.
    virtual int AddRef() = 0;                                   // 0
    virtual int Release() = 0;                                  // 1
    virtual void Destroy() = 0;                                 // 2
    // The result comes back as an untyped pointer, so the caller must read it as exactly the
    // interface that the id names. The client objects in PublishedClient.h set the output to null
    // first, answer 0 with one reference added on a match, -1 for an unknown id and -4 when out is
    // null.
    virtual int QueryInterface(const char* id, void** out) = 0; // 3

protected:
    // Protected and not virtual for two reasons. A virtual destructor would take slots of its own
    // in the table and push later operations out of place, and a public one would let a caller
    // delete through the interface instead of using Release. The derived interfaces repeat the
    // pattern.
    ~IMVDBUnknown() = default;
};

// Named options whose values travel as untyped pointers. The typeKey text is the only thing in the
// call that tells what a value points to, so the reader and the writer of an option have to agree
// on it.
class IMVDBOptionSet : public IMVDBUnknown
{
public:
    virtual int GetOption(const char* name, const char* typeKey, void** value) = 0; // 4
    virtual int SetOption(const char* name, const char* typeKey, void* value) = 0;  // 5
    virtual bool HasOption(const char* name) = 0;                                   // 6
    // A std::string passed by reference is read and written directly by both sides, so client and
    // library must be built with the same standard library string layout. The same holds for the
    // containers in the later interfaces.
    virtual bool GetOptionType(const char* name, std::string& typeKey) = 0;         // 7
    virtual bool IsEmpty() = 0;                                                     // 8
    virtual int get_BodyXML(std::string& text) = 0;                                 // 9

protected:
    ~IMVDBOptionSet() = default;
};

// Error details that a library hands to its caller. The list comes out as the address of a vector,
// while the two texts are copied into a buffer the caller supplies.
class IMVDBErrorInfo : public IMVDBUnknown
{
public:
    virtual int get_List(std::vector<std::string>** list) = 0;                      // 4
    virtual int get_Code(int* code) = 0;                                            // 5
    // CopyOut in PublishedClient.h shows the calling pattern: a null buffer with size 0 asks for
    // the length, then a second call passes length + 1 to leave room for the terminator. For a
    // text of 5 characters the second call gets a buffer of 6 and size 6. Zero means success on
    // both calls.
    virtual int get_Description(char* buffer, unsigned size, unsigned* length) = 0; // 6
    virtual int get_NativeInfo(char* buffer, unsigned size, unsigned* length) = 0;  // 7

protected:
    ~IMVDBErrorInfo() = default;
};

// Implemented by the client and called by the libraries, so here the slot order decides which
// client method a library reaches. Several operations share one signature, so a swap among them
// would go unnoticed by the compiler and show only in where the text ends up.
class ILog : public IMVDBUnknown
{
public:
    virtual void SetTraceEnabled(bool on) = 0;                 // 4
    virtual void Print(const char* text) = 0;                  // 5
    virtual void PrintConsole(const char* text) = 0;           // 6
    virtual void Trace(const char* text) = 0;                  // 7
    // Reading the arguments uses up the va_list, so an implementation that has to walk them twice
    // needs va_copy before the first pass.
    virtual void TraceV(const char* format, va_list args) = 0; // 8
    // A variadic override cannot pass its own "..." on. CClientLog opens a va_list and hands it to
    // TraceV, which is why its formatted text is recorded under that name.
    virtual void TraceF(const char* format, ...) = 0;          // 9
    virtual void WriteLog(const char* text) = 0;               // 10
    virtual void SetEnabled(bool on) = 0;                      // 11
    // A string returned by value comes back through a hidden address passed ahead of the object
    // pointer. Reaching this operation through a wrong slot would therefore shift all arguments,
    // not just run the wrong method.
    virtual std::string GetTroubleshootingNotes() = 0;         // 12
    virtual void TraceDetail(const char* text) = 0;            // 13

protected:
    ~ILog() = default;
};

// Also implemented by the client. A library registers a named point once, keeps the number it gets
// and passes that number on entering and leaving, so no name has to be looked up on those calls.
class IProfiler : public IMVDBUnknown
{
public:
    // The returned number is the id for EnterPoint and LeavePoint. CClientProfiler returns the
    // size of its list after adding the name, so the first point is 1, the second 2, and 0 is not
    // handed out.
    virtual int RegisterPoint(const std::string& name) = 0;                                 // 4
    virtual void EnterPoint(int id) = 0;                                                    // 5
    virtual void LeavePoint(int id) = 0;                                                    // 6
    virtual void SaveSnapshot(const std::string& name) = 0;                                 // 7
    virtual std::string GetReportSinceSnapshot(const std::string& name) = 0;                // 8
    virtual std::string GetCallStack(int depth) = 0;                                        // 9
    virtual void StartTimer(const std::string& name) = 0;                                   // 10
    virtual std::string FormatTimer(const std::string& name) = 0;                           // 11
    virtual int GetTimerMs(const std::string& name) = 0;                                    // 12
    virtual void TrackComObject(IMVDBUnknown* object) = 0;                                  // 13
    virtual std::string GetComObjectsReport() = 0;                                          // 14
    virtual void TrackMemoryBlock(void* address, int size, const char* file, int line) = 0; // 15
    virtual void UntrackMemoryBlock(void* address) = 0;                                     // 16
    // Holds its place in the table: without it GetMemoryBlocksReport would move from 18 to 17.
    virtual void Reserved() = 0;                                                            // 17
    virtual std::string GetMemoryBlocksReport() = 0;                                        // 18

protected:
    ~IProfiler() = default;
};

// The factory export of every library of the system.
typedef int (*MVDBLIBCreateInstanceFn)(const char* id, void** out, IMVDBErrorInfo** errorInfo);

// Six 32-bit numbers without a virtual table, 24 bytes in all. The structure crosses the library
// boundary by address, so the order, width and number of the fields are as binding as the slots. A
// default-built one holds 36 followed by five times -1.
struct DbmsDescriptor
{
    int32_t DbmsType = 36;
    int32_t SubType = -1;
    int32_t MajorVersion = -1;
    int32_t MinorVersion = -1;
    int32_t Spare1 = -1;
    int32_t Spare2 = -1;
};

// Two descriptors one after the other, 48 bytes, with the second starting at byte 24. There is no
// size field, so neither side can detect that the other uses a different layout.
struct DB_VERSION_INFO
{
    DbmsDescriptor primary;
    DbmsDescriptor secondary;
};

// A list with its own reading position: get_Next hands out items one at a time and Reset belongs
// to that position. The item type appears only in pointers, so the slots are the same for each
// instantiation, yet two instantiations are unrelated types and one does not convert to the other.
template <class I> class IMVDBListT : public IMVDBUnknown
{
public:
    virtual int get_Length(int* count) = 0;                  // 4
    virtual int get_Next(I** item) = 0;                      // 5
    virtual int Reset() = 0;                                 // 6
    virtual int Add(I* item) = 0;                            // 7
    virtual int Clear() = 0;                                 // 8
    virtual int get_Statistics(int* first, int* second) = 0; // 9

protected:
    ~IMVDBListT() = default;
};

class IMVDBDatabaseInfo2;
// Used below only as a pointer argument, for which a declared name is enough.
class IMVDBDataTypeInfo;

// One database object with its names, attributes and relations. Dependencies are sets of object
// pointers, whereas child objects are kept as plain 32-bit ids.
class IMVDBObjectInfo : public IMVDBOptionSet
{
public:
    // Slot 9, get_BodyXML, is the object infos' get_BodyXML_Option.
    virtual int get_Catalog(char* buffer, unsigned size, unsigned* length) = 0;                    // 10
    virtual int get_Schema(char* buffer, unsigned size, unsigned* length) = 0;                     // 11
    virtual int get_Name(char* buffer, unsigned size, unsigned* length) = 0;                       // 12
    virtual int set_Catalog(const char* text) = 0;                                                 // 13
    virtual int set_Schema(const char* text) = 0;                                                  // 14
    virtual int set_Name(const char* text) = 0;                                                    // 15
    virtual int SetAttribute(const char* name, const char* value) = 0;                             // 16
    virtual int GetAttribute(const char* name, char* buffer, unsigned size, unsigned* length) = 0; // 17
    virtual IMVDBDatabaseInfo2* get_DatabaseInfo() = 0;                                            // 18
    virtual std::map<std::string, std::string>* get_Attributes() = 0;                              // 19
    virtual std::set<IMVDBObjectInfo*>* get_Depends() = 0;                                         // 20
    virtual std::set<IMVDBObjectInfo*>* get_DependentObjects() = 0;                                // 21
    virtual int RemoveDepend(IMVDBObjectInfo* other) = 0;                                          // 22
    // Takes the level by value, while GetDepend below returns it through a pointer and leaves its
    // return value for the status.
    virtual int AddDepend(IMVDBObjectInfo* other, int32_t level) = 0;                              // 23
    virtual int GetDepend(IMVDBObjectInfo* other, int32_t* level) = 0;                             // 24
    virtual int ClearDepends() = 0;                                                                // 25
    virtual int AddChildObject(int32_t id) = 0;                                                    // 26
    virtual std::list<int32_t>* get_ChildObjects() = 0;                                            // 27

protected:
    ~IMVDBObjectInfo() = default;
};

// Passed by address to GetProcedureCallObject and by value to CallProcedure. Library code works
// directly on these members, so their order and types must match on both sides.
struct MVDBProcedureCall
{
    std::string Schema;
    std::string Procedure;
    std::map<std::string, std::string> Parameters;
};

// These three classes stay opaque: a client can hold and pass on the pointers but cannot look
// inside. A shared_ptr to such a class still works, because it carries the deleter chosen where
// the object was created.
class XMLTransformer;
class CNormalizeName;
class CDatabaseApi;

// Describes one database. Some facts can be had in two forms, as with the database name: slot 12
// copies into a caller's buffer and slot 18 fills a string. The two are separate operations with
// different arguments and keep separate slots.
class IMVDBDatabaseInfo : public IMVDBOptionSet
{
public:
    virtual DB_VERSION_INFO* GetDbmsVersionPtr() = 0;                                               // 10
    // Fills a structure the caller owns, unlike slot 10, which returns the address of one.
    virtual int get_DbmsVersion(DB_VERSION_INFO* version) = 0;                                      // 11
    virtual int GetDatabaseName(char* buffer, unsigned size, unsigned* length) = 0;                 // 12
    virtual int GetDbmsName(char* buffer, unsigned size, unsigned* length) = 0;                     // 13
    virtual int GetDataSourceNameText(std::string& text) = 0;                                       // 14
    virtual int GetDriverName(std::string& text) = 0;                                               // 15
    virtual int GetDriverVersion(std::string& text) = 0;                                            // 16
    virtual int GetOdbcVersion(std::string& text) = 0;                                              // 17
    virtual int GetDatabaseNameText(std::string& text) = 0;                                         // 18
    virtual int GetCatalogName(std::string& text) = 0;                                              // 19
    virtual int GetDbmsNameText(std::string& text) = 0;                                             // 20
    virtual int GetDbmsVersionText(std::string& text) = 0;                                          // 21
    virtual int get_DataTypes(IMVDBListT<IMVDBDataTypeInfo>** list) = 0;                            // 22
    virtual int get_IdentifierCase(int32_t* identifierCase) = 0;                                    // 23
    virtual int GetIdentifierQuoteText(std::string& text) = 0;                                      // 24
    virtual int ExecuteDatabaseQueryCached(const char* query, std::string& result, bool cache) = 0; // 25
    virtual int GetProcedureCallObject(MVDBProcedureCall* call) = 0;                                // 26
    virtual int CallProcedure(MVDBProcedureCall call, std::string& result) = 0;                     // 27
    virtual int get_QuotedIdentifierCase(int32_t* identifierCase) = 0;                              // 28
    virtual int GetDefaultSchemaText(std::string& text) = 0;                                        // 29

protected:
    ~IMVDBDatabaseInfo() = default;
};

// Adds object creation, lookup and the identifier tables to the description of a database.
class IMVDBDatabaseInfo2 : public IMVDBDatabaseInfo
{
public:
    virtual std::shared_ptr<XMLTransformer> GetTransformer(int32_t resourceId) = 0; // 30
    virtual std::shared_ptr<XMLTransformer> GetSQLScriptTransformer() = 0;          // 31
    virtual int create_new_object(IMVDBObjectInfo** object, int32_t kind) = 0;      // 32
    virtual int CreateObject(const char* kindName, const char* schema, const char* name,
                             int32_t flags) = 0;                           // 33
    virtual int SetInputStream(std::istream* stream) = 0;                  // 34
    virtual int GetInputStream(std::istream** stream) = 0;                 // 35
    virtual int SetOutputStream(std::ostream* stream) = 0;                 // 36
    virtual int GetOutputStream(std::ostream** stream) = 0;                // 37
    virtual int SetEmulatedDbmsName(const char* name) = 0;                 // 38
    virtual int set_ObjectId(int32_t id, IMVDBObjectInfo* object) = 0;     // 39
    virtual int get_ObjectId(int32_t id, IMVDBObjectInfo** object) = 0;    // 40
    virtual int MakeDepend(const char* xml, int32_t selectedObjectId) = 0; // 41
    virtual int AddObjectsToCache(int32_t kind, const char* first, const char* second, const char* third,
                                  IMVDBListT<IMVDBUnknown>* list) = 0; // 42
    // Two operations share the name get_Objects, and the argument count picks one: four arguments
    // reach slot 43, six reach slot 44. Slots follow the order of declaration here, so exchanging
    // the two would redirect both calls without a compile error.
    virtual int get_Objects(int32_t kind, const char* names, IMVDBListT<IMVDBObjectInfo>** list,
                            int32_t flags) = 0; // 43: by name list
    virtual int get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                            IMVDBListT<IMVDBObjectInfo>** list, int32_t flags) = 0; // 44: by name pattern
    virtual int GetObjectsFromCache(IMVDBListT<IMVDBUnknown>** list, int32_t kind, bool all) = 0; // 45
    virtual int GetCachedObjects(int32_t kind, const char* first, const char* second, const char* third,
                                 IMVDBListT<IMVDBUnknown>** list, int32_t flags) = 0; // 46
    virtual int AddIdentifierTarget(int32_t kind, const char* first, const char* schema, const char* name,
                                    const char* fourth, const char* target) = 0; // 47
    // Takes the same five key arguments, in the same order, as AddIdentifierTarget, with the
    // target turned from an input into an output.
    virtual int GetIdentifierTarget(int32_t kind, const char* first, const char* schema, const char* name,
                                    const char* fourth, std::string& target) = 0; // 48
    virtual int AddIdentifierType(const char* name, const char* type) = 0;        // 49
    virtual int GetIdentifierType(const char* name, std::string& type) = 0;       // 50
    virtual CNormalizeName* get_NormalizeName() = 0;                              // 51

protected:
    ~IMVDBDatabaseInfo2() = default;
};

// A live connection seen through one table: slots 0 to 51 come from its bases, so a session can be
// passed wherever an IMVDBDatabaseInfo2 is expected.
class IMVDBDatabaseSession : public IMVDBDatabaseInfo2
{
public:
    virtual int SetSpareText(const char* text) = 0;                              // 52
    virtual int SetDataSourceName(const char* name) = 0;                         // 53
    virtual int SetCatalogName(const char* name) = 0;                            // 54
    virtual int SetUserName(const char* name) = 0;                               // 55
    virtual int SetPassword(const char* password) = 0;                           // 56
    virtual int Connect() = 0;                                                   // 57
    virtual int Disconnect() = 0;                                                // 58
    // The library may keep references to the log and the profiler. The client's versions never
    // delete themselves and only count, so they must outlive the session that uses them.
    virtual int set_Log(ILog* log) = 0;                                          // 59
    virtual int set_Profiler(IProfiler* profiler) = 0;                           // 60
    virtual int get_ErrorInfo(IMVDBErrorInfo** errorInfo) = 0;                   // 61
    virtual int set_ErrorInfo(IMVDBErrorInfo* errorInfo) = 0;                    // 62
    virtual int ExecuteDirect(const char* sql) = 0;                              // 63
    virtual int GetTableTerm(char* buffer, unsigned size, unsigned* length) = 0; // 64
    virtual int set_DbmsVersion(const DB_VERSION_INFO* version) = 0;             // 65
    virtual CDatabaseApi* GetApi() = 0;                                          // 66
    // The statement, environment and connection handles are untyped, which spares a client the
    // ODBC headers.
    virtual void* AllocateStatement() = 0;                                       // 67
    virtual void* GetEnvironmentHandle() = 0;                                    // 68
    virtual void* GetConnectionHandle() = 0;                                     // 69
    virtual int GetODBCInfo(std::vector<std::string>& list) = 0;                 // 70
    virtual int SetCurCatalog(const char* catalog) = 0;                          // 71
    // Three overloads of GetQuery fill slots 72 to 74. None has default arguments, so the count
    // decides: six arguments reach 72, five reach 73 and three reach 74.
    virtual int GetQuery(std::string& query, int queryType, const char* table, const char* refTable,
                         const char* colName, const char* refColName) = 0; // 72
    virtual int GetQuery(std::string& query, int queryType, const char* schemaPattern,
                         const char* objectPattern,
                         bool withBody) = 0;                                           // 73
    virtual int GetQuery(std::string& query, int queryType, const char* typeName) = 0; // 74
    virtual int CacheSystemTables() = 0;                                               // 75
    // A long is 64 bits wide on 64-bit Linux, unlike the int results elsewhere, so declaring this
    // as int would cut off large counts.
    virtual long GetTableRowCount(const char* table) = 0;                              // 76

protected:
    ~IMVDBDatabaseSession() = default;
};

// The entry point that hands out sessions. The two reserved operations keep GetError at 6 and
// CreateDatabaseSession at 7.
class IMVDBManager : public IMVDBUnknown
{
public:
    virtual int Reserved1() = 0;                                           // 4
    virtual int Reserved2() = 0;                                           // 5
    virtual IMVDBErrorInfo* GetError() = 0;                                // 6
    virtual int CreateDatabaseSession(IMVDBDatabaseSession** session) = 0; // 7

protected:
    ~IMVDBManager() = default;
};

// "IDIMVDBManager2": the same operations under a second id.
class IMVDBManager2 : public IMVDBManager
{
protected:
    // No operation is added, so the table ends at slot 7 as in the base; only the type differs.
    ~IMVDBManager2() = default;
};
