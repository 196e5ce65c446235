// The wizard's converter session: the real SQL converter, made on first use with the current
// options and project, and caches of the converted texts and identifier XML. Installed as the
// preview converter the pages and panels reach.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "IMVDBSQLConverter.h"
#include "PreviewConverterHook.h"

class IMVDBDatabaseInfo2;
class ILog;
class IProfiler;

class CPreviewConverterSession : public IPreviewConverter
{
public:
    CPreviewConverterSession() = default;
    ~CPreviewConverterSession() override;
    CPreviewConverterSession(const CPreviewConverterSession&) = delete;
    CPreviewConverterSession& operator=(const CPreviewConverterSession&) = delete;

    // 0 when a converter is ready, else the failing step's code.
    int InitConverter();
    // 0 with the converted text in out; negative on failure (out then holds the converter's error
    // text when it gave one). The kind takes no part in the conversion.
    int Convert(const std::string& kind, const std::string& text, std::string& out, bool cache) override;
    // The same for identifier XML; XML that does not load comes back as it is, with 0.
    int ConvertXML(const std::string& xml, std::string& out, int unused, bool cache);
    void SetConverting(const std::string& text, const std::string& converted) override;
    void SetConvertingXML(const std::string& xml, const std::string& converted) override;
    bool HasConverter() const { return static_cast<bool>(m_converter); }
    // Project-only: whether identifier XML is answered from the cache.
    bool IsCachedXML(const std::string& xml) const { return m_xml.count(xml) != 0; }

    // IPreviewConverter: cached identifier conversions; releases the converter and the caches.
    bool ConvertXML(const std::string& xml, std::string& converted) override;
    void ObsoleteConverter() override;
    // The loaded source session's identifier facts.
    IMVDBIdentifierInfo* SourceIdentifiers() override;

    // Project-only: where the source database description comes from (the loaded source session),
    // the log and profiler handed to the converter, and the folder of the converter library
    // (empty: beside this program).
    void SetSourceInfo(std::function<IMVDBDatabaseInfo2*()> source) { m_source = std::move(source); }
    void SetLog(ILog* log) { m_log = log; }
    void SetProfiler(IProfiler* profiler) { m_profiler = profiler; }
    void SetLibraryFolder(const std::string& folder) { m_folder = folder; }

private:
    int SetUp();
    int Run(const std::function<int(IMVDBSQLConverter2*)>& setSource, std::string& out);

    IMVDBPtr<IMVDBSQLConverter2> m_converter;
    std::unordered_map<std::string, std::string> m_texts;
    std::unordered_map<std::string, std::string> m_xml;
    std::function<IMVDBDatabaseInfo2*()> m_source;
    ILog* m_log = nullptr;
    IProfiler* m_profiler = nullptr;
    std::string m_folder;
};
