// Lists of components: the list interface over an item interface and the id each list answers.
#pragma once

#include "MVDBMain.h"

// A list of items of interface I. Items handed out by get_Next carry a reference for the caller.
template <class I> class IMVDBListT : public IMVDBUnknown
{
public:
    // The number of items; -4 for a null out pointer, -3 where a list cannot tell.
    virtual int get_Length(int* count) = 0;
    // The next item with a reference added; 100 at the end of the list.
    virtual int get_Next(I** item) = 0;
    // Back to the first item.
    virtual int Reset() = 0;
    // Adds an item (the list takes its own reference).
    virtual int Add(I* item) = 0;
    // Releases every item.
    virtual int Clear() = 0;
    // Two counters of the list (read and kept items).
    virtual int get_Statistics(int* first, int* second) = 0;
    // Loads items from the database: catalog, schema, object name patterns and the with-body flag.
    virtual int Load(const char* catalog, const char* schema, const char* object, bool withBody) = 0;
    // Loads with an empty catalog and the list's current with-body flag.
    virtual int Load(const char* schema, const char* object) = 0;
    // Turns the template check of object names on or off for the next load.
    virtual int SetTemplateNameCheck(bool on) = 0;

protected:
    ~IMVDBListT() = default;
};

// The id that a list of items of interface I answers ("IDIMVDBObjectList" for object infos ...);
// specialised beside each item interface.
template <class I> struct MVDBListId;

template <> struct MVDBListId<IMVDBUnknown>
{
    static const char* Get() { return "IDIMVDBUnknownList"; }
};
