// The converter's published interface: one query or object text converted from the source
// product's language into the target's, through the parser and translator libraries.
#pragma once

#include <string>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "IMVDBSQLTranslator.h"
#include "MVDBMain.h"

class IMVDBSQLConverter : public IMVDBOptionSet
{
public:
    static const char* GetIDI() { return "IDIMVDBSQLConverter"; }

    virtual int set_Log(ILog* log) = 0;
    virtual int set_IniFilePath(const char* path) = 0;
    virtual int set_Profiler(IProfiler* profiler) = 0;
    // Creates the parser and, when none exists, the translator.
    virtual int set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info) = 0;
    virtual int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info) = 0;
    // -4 for a null out; 1 (out null) when none is set.
    virtual int get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info) = 0;
    virtual int get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info) = 0;
    // Hands the translator its options XML; a failing translator is dropped.
    virtual int Init(const char* text) = 0;
    // A tree parsed elsewhere: 1 when one was given, 0 for null.
    virtual int set_SourceQuery(MVDBXmlDocument tree) = 0;
    // The text to parse (the previous tree is dropped).
    virtual int set_SourceQuery(const char* text) = 0;
    virtual int set_ConvertingObject(IMVDBObjectInfo* object) = 0;
    virtual int get_ConvertingObject(IMVDBObjectInfo** object) = 0;
    virtual int Parse() = 0;
    virtual int PreConvert() = 0;
    // Parses when no tree is held, translates, and keeps the finished target text.
    virtual int Convert() = 0;
    // The parse tree's XML text (parsing first when no tree is held).
    virtual int get_SourceXMLQuery(std::string& xml) = 0;
    // The target document (shared); -1 when none.
    virtual int get_TargetQuery(MVDBXmlDocument* tree) = 0;
    // The target text, always terminated: length receives its whole size in bytes; a buffer of
    // length + 1 gets it all (0), a smaller one a cut on a character boundary (1); -4 when both are null.
    virtual int get_TargetQuery(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int TranslatorAddParameter(const char* name, const char* value, const char* unused) = 0;
    // The outcome of the last call that reports one (code 0 "OK!" after success).
    virtual int get_LastError(IMVDBErrorInfo** error) = 0;
    virtual int get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs& objects,
                                        const MVDBObjectInfoRefs& errorObjects,
                                        const MVDBTableInfoRefs& tables) = 0;
    virtual int get_ConversionReportLog(const char* name, std::string& log) = 0;
    virtual int set_ConverterDevelopmentMode(int mode) = 0;
    virtual int set_SpecificCallBack(TranslateProgressCallback callback) = 0;
    virtual int set_SpecificCallBackParam(void* parameter) = 0;
    // The output folder (ending in one "/"; empty stays empty) and the object name.
    virtual int set_SourceInfo(const char* folder, const char* name) = 0;
    // The five step times in seconds: parse, parse result, source tree, translate, target tree.
    virtual int get_ConvertTimes(double* times) = 0;

protected:
    ~IMVDBSQLConverter() = default;
};

class IMVDBSQLConverter2 : public IMVDBSQLConverter
{
public:
    static const char* GetIDI() { return "IDIMVDBSQLConverter2"; }

    // Starts loading, beside the caller, the tables of the grammar that set_SourceDatabaseInfo
    // will choose for a source of this version. 0 when started, -1 otherwise (nothing to do then).
    virtual int PreloadSourceParser(const DB_VERSION_INFO* version) = 0;

protected:
    ~IMVDBSQLConverter2() = default;
};
