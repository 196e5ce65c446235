// Text and product helpers that the stored-code readers share: product tests, case and trims of
// head texts, normalised names, routine characteristics, the grouping of rows into objects and the
// row lists handed out to callers.
#pragma once

#include <string>

#include "CODBCQueryRunners.h"

namespace CodeText
{

bool IsDb2ForIProduct(const DbmsDescriptor& d);
// Below major version 5 (unsigned: an unknown version is not below).
bool IsOldAs400(const DbmsDescriptor& d);
std::string UpperAscii(std::string text);
std::string LowerAscii(std::string text);
std::string TrimTrailing(std::string text, const char* characters);
// A name for a head on any session (the parameter names of routines).
std::string NormalizeOnSession(CODBCDatabaseSession* session, const std::string& name, int kind);
// Declaration of a parameter from its length, precision and scale texts.
std::string SizedType(const std::string& type, const std::string& length, const std::string& precision,
                      const std::string& scale);
// Runs a routine's characteristics query and composes its block; negative when it fails.
int BuildRoutineHeader(CODBCAdditionalDatabaseQuery* header, const std::string& schema,
                       const std::string& name, bool procedure, std::string& text);
// The block of a Db2 for i routine through a header query of type Header made on the session (0 and
// nothing for other products); a failure's code, -1 for one without a code.
template <class Header, class Session, class Key>
int BuildDb2ForIRoutineHeader(bool db2ForI, Session session, const Key& listKey, const std::string& schema,
                              const std::string& name, bool procedure, std::string& text)
{
    if (!db2ForI)
        return 0;
    try
    {
        IMVDBPtr<Header> header(new Header(session));
        header->SetRecordSection(listKey);
        return BuildRoutineHeader(header.Get(), schema, name, procedure, text);
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}
// Does the row about to be grouped hand the collected object over (a new object or the end)?
bool HandsOver(bool noData, const char* schema, size_t schemaSize, const char* name, size_t nameSize,
               const std::string& prevSchema, const std::string& prevName);

// out to the caller; 300 when the product has no such rows.
template <class List>
int HandOutRowList(CODBCDatabaseSession* session, const std::string& section, const std::string& schema,
                   const std::string& name, IMVDBListT<IMVDBUnknown>** list)
{
    if (list == nullptr)
        return -4;
    *list = nullptr;
    try
    {
        IMVDBPtr<List> rows(new List(session));
        rows->SetRecordSection(section);
        const int result = rows->Load(schema.c_str(), name.c_str());
        if (result < 0 || result == 300)
            return result;
        return rows->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

} // namespace CodeText
