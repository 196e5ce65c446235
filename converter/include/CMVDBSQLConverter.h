// The converter component: owns one parser and one translator loaded from the converter's own
// folder, hands them the source and target database infos and converts one text at a time.
#pragma once

#include <string>

#include "IMVDBSQLConverter.h"
#include "IMVDBSQLParser.h"

class CMVDBSQLConverter : public MVDBOptionSetT<IMVDBSQLConverter2>
{
public:
    CMVDBSQLConverter();
    ~CMVDBSQLConverter() override;

    int QueryInterface(const char* id, void** out) override;

    int set_Log(ILog* log) override;
    int set_IniFilePath(const char* path) override;
    int set_Profiler(IProfiler* profiler) override;
    int set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info) override;
    int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info) override;
    int get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info) override;
    int get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info) override;
    int Init(const char* text) override;
    int set_SourceQuery(MVDBXmlDocument tree) override;
    int set_SourceQuery(const char* text) override;
    int set_ConvertingObject(IMVDBObjectInfo* object) override;
    int get_ConvertingObject(IMVDBObjectInfo** object) override;
    int Parse() override;
    int PreConvert() override;
    int Convert() override;
    int get_SourceXMLQuery(std::string& xml) override;
    int get_TargetQuery(MVDBXmlDocument* tree) override;
    int get_TargetQuery(char* buffer, unsigned size, unsigned* length) override;
    int TranslatorAddParameter(const char* name, const char* value, const char* unused) override;
    int get_LastError(IMVDBErrorInfo** error) override;
    int get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs& objects,
                                const MVDBObjectInfoRefs& errorObjects,
                                const MVDBTableInfoRefs& tables) override;
    int get_ConversionReportLog(const char* name, std::string& log) override;
    int set_ConverterDevelopmentMode(int mode) override;
    int set_SpecificCallBack(TranslateProgressCallback callback) override;
    int set_SpecificCallBackParam(void* parameter) override;
    int set_SourceInfo(const char* folder, const char* name) override;
    int get_ConvertTimes(double* times) override;

    // The input, serialised-input and output XML file names of the current object ("<folder><name>~
    // <suffix>.xml"); -1 with an empty name while no folder is set. The buffer must hold the name.
    virtual int get_InputXMLFileName(char* buffer, int size);
    virtual int get_SerialXMLFileName(char* buffer, int size);
    virtual int get_OutputXMLFileName(char* buffer, int size);

    // Finishes a converted text in place: "??MG??" becomes the ideographic space, the data-link
    // placeholder the byte 0x10, and for an Oracle target lines longer than 1,024 characters are
    // cut before a delimiter. 0, or -1 when a run without a delimiter stayed whole.
    int FinishText(std::string& text);

    // The folder of this library (no trailing "/"): parser, translator and the ODBC manager load
    // from here by absolute path.
    static std::string ModuleFolder();
    int PreloadSourceParser(const DB_VERSION_INFO* version) override;

private:
    int CreateTranslator();
    int CreateSourceParser(IMVDBDatabaseInfo2* info);
    int ConvertSteps();
    int ParseSteps();
    void WriteXmlDump();
    std::string XMLFileName(const char* suffix) const;
    int CopyFileName(const char* suffix, char* buffer, int size) const;
    // Replaces the last error (the parser's nested errors are copied when given).
    void SetLastError(int code, const char* description, const MVDBErrorDetailList* nested = nullptr);
    static std::string ErrorDescription(IMVDBErrorInfo* error);

    IMVDBPtr<IMVDBDatabaseInfo2> m_sourceInfo;
    IMVDBPtr<IMVDBDatabaseInfo2> m_targetInfo;
    IMVDBPtr<IMVDBSQLParser> m_parser;
    IMVDBPtr<IMVDBSQLTranslator> m_translator;
    MVDBXmlDocument m_sourceTree;
    bool m_sourceParsed = false; // m_sourceTree is the parse of the query text, made again when asked
    MVDBXmlDocument m_targetTree;
    IMVDBPtr<IMVDBErrorInfo> m_lastError;
    IMVDBPtr<IMVDBObjectInfo> m_convertingObject;
    std::string m_initText;
    std::string m_iniFilePath;
    std::string m_outputFolder;
    double m_times[5] = {0, 0, 0, 0, 0};
    std::string m_objectName;
    std::string m_targetText;
    TranslateProgressCallback m_specificCallback = nullptr;
    void* m_specificCallbackParam = nullptr;
};
