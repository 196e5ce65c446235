// One walk over selected objects: each changed object is extracted, converted and written, and its
// status, line count and time are recorded on it.
#pragma once

#include <functional>
#include <string>

#include "DependencySort.h"

class OutputObjectSet;

// What the walk needs from the driver.
struct ObjectWalkRun
{
    int sourceId = -1, targetId = -1;
    // 0 convert, 1 statistics, 2 detailed statistics, 3 assessment, 4 lines of code only.
    int statisticsMode = 0;
    bool trace = false;
    // The target's default file extension for scripts the translator created.
    std::string defaultExtension;
    // The run's written objects; objects extracted successfully enter it.
    OutputObjectSet* outputs = nullptr;

    // Asked before each object: true ends the walk (a stop request).
    std::function<bool()> stopRequested;
    // Print writes to the log and the console, console to the console alone.
    std::function<void(const std::string&)> print;
    std::function<void(const std::string&)> console;

    // Called before each object; an exception from it is traced and the walk goes on.
    std::function<void()> preConvert;
    std::function<bool(int kind)> kindSupported;
    std::function<std::string(IMVDBObjectInfo*)> sourceText;
    std::function<void(IMVDBObjectInfo*)> report;
    std::function<std::string(IMVDBObjectInfo*, int kind)> fullName;
    std::function<std::string(IMVDBObjectInfo*, int kind)> fileName;
    // The driver's TranslateScript: a text with marked names in their target form.
    std::function<std::string(const std::string& text)> translateScript;
    // The SQL table name of a rule's or default's schema and object attributes.
    std::function<std::string(const std::string& schema, const std::string& object)> sqlTableName;
    std::function<void(int count)> objectCount;
    // The translator's settings for the object; false when the converter has no translator info
    // (the walk then ends).
    std::function<bool(IMVDBObjectInfo*, int kind, const std::string& fileName)> prepareTranslator;
    // Converts the one object (the conversion loop); 0 on success.
    std::function<int(IMVDBObjectInfo*)> convert;
    // Writes the object's "TargetScript"; extension empty for the default; 0 on success.
    std::function<int(IMVDBObjectInfo*, const std::string& fileName, const std::string& schema,
                      const std::string& name, const std::string& extension)>
        write;
    std::function<void(IMVDBObjectInfo*)> onConvertError;
    // Resets the translator's per-object parameters.
    std::function<void()> resetTranslatorParameters;
    // The converter's report lines for the display name.
    std::function<std::string(const std::string& displayName)> conversionReport;
    // Milliseconds of a steady clock.
    std::function<long long()> now;
};

// Splits a C++ text at the first "/***MIGRAVA_separator***/"; false (outputs unchanged) without one.
bool CutUpCPPObjectText(const std::string& text, std::string& header, std::string& body);

// Walks the list once; 0 (failures are recorded on the objects).
int ExtractObjectList(const ObjectWalkRun& run, const MVDBObjectInfoList& list);

// What the driver's converter side gives the conversion loop and the walk. Unset entries mean the
// converter does not exist: conversions then fail (-1) and the walk ends at its first dirty object.
struct ObjectConverterHooks
{
    // The driver's ConvertDBObject: converts in into out, 0 on success.
    std::function<int(IMVDBObjectInfo*, const std::string& in, std::string& out)> convertDBObject;
    std::function<void(IMVDBObjectInfo*)> onConvertError;
    std::function<void()> preConvert;
    std::function<void(IMVDBObjectInfo*, int kind)> developerMode;
    std::function<bool(IMVDBObjectInfo*, int kind, const std::string& fileName)> prepareTranslator;
    std::function<void(int count)> objectCount;
    std::function<void()> resetTranslatorParameters;
    std::function<std::string(const std::string& displayName)> conversionReport;
    std::function<std::string(IMVDBObjectInfo*, int kind)> fileName;
    // The driver's TranslateScript: a text with marked names in their target form.
    std::function<std::string(const std::string& text)> translateScript;
    std::function<int(IMVDBObjectInfo*, const std::string& fileName, const std::string& schema,
                      const std::string& name, const std::string& extension)>
        writeObject;
};
