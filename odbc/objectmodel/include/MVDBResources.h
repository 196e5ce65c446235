// Stylesheet and XML resources of the library (found by type and id), the inliner of
// "xslt:import"/"xslt:include" references between stylesheets, and the generic library loader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "MVDBMain.h"

struct XsltResourceEntry
{
    int32_t ResourceId;       // 0 marks an empty entry and ends every search
    const char* ResourceName; // for reference only
    char StylesheetId[64];    // the root element's id attribute, at most 63 characters
};

constexpr int XSLT_RESOURCE_TABLE_SIZE = 512;

// The module's table of stylesheet resources, filled once by InitXsltResourceTable.
extern XsltResourceEntry XsltResourceTable[XSLT_RESOURCE_TABLE_SIZE];

// Fills the ten entries and reads each stylesheet id from its resource; once per process.
void InitXsltResourceTable();

// The "XML" resource's exact bytes; -1 when it is missing or empty (nothing logged).
int LoadXmlResource(std::string& text, int32_t id);
// The "XSLT" resource's text, unpacked when its first byte is not "<"; -1 (with a trace line) when
// it is missing, empty or a damaged packed container.
int LoadXsltResource(std::string& text, int32_t id);
// The id attribute of a stylesheet resource's root element into a 64-byte buffer; 0 or -1.
int GetXsltStylesheetId(char* buffer, int32_t id);
// The same id as a text (at most 63 characters); 0 or -1.
int GetXsltStylesheetId(std::string& stylesheetId, int32_t id);
// Replaces every reference that follows token by the body of the stylesheet it names, whose
// resource id resourceOf gives for the stylesheet id (0: none, traced), inlining the body's own
// imports and includes the same way; deeper than 16 levels fails. 0, or -1.
int InlineXsltReferences(std::string& text, const char* token,
                         const std::function<int32_t(const std::string&)>& resourceOf, int depth = 0);
// InlineXsltReferences with the import token, then the include token.
int InlineXsltImports(std::string& text, const std::function<int32_t(const std::string&)>& resourceOf,
                      int depth = 0);
// Replaces every reference that follows token (for example "<xslt:import href=\"") by the body of
// the stylesheet it names; 0, or negative with the text unchanged.
int InlineXsltReference(std::string& text, const char* token);
// InlineXsltReference with the import token, then the include token.
int InlineXsltImports(std::string& text);
// The stylesheet text of a resource with its imports and includes inlined.
int GetXsltText(std::string& text, int32_t id);

// Loads a library of the system and calls its factory export "MVDBLIBCreateInstance": -10 when
// the library does not load, -11 when the export is missing, otherwise the factory's result.
// "X.dll" names load "X.so" from the folder of the module that holds this code.
int CreateLibraryInstance(const char* libraryName, const char* id, void** out, IMVDBErrorInfo** errorInfo);
// The file that CreateLibraryInstance would load for a name (empty when none is found).
std::string ResolveLibraryPath(const char* libraryName);
// An export of the library CreateLibraryInstance would load for a name, the library loaded and kept
// as it keeps it; nullptr, with nothing written, when the library or the export is missing.
void* FindLibraryExport(const char* libraryName, const char* exportName);
