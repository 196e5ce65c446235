// The converted-SQL preview as the pages and panels use it: names converted for the target, and
// the converter dropped when the options it was made for change. Until one is installed,
// conversion fails and there is nothing to drop.
#pragma once

#include <string>

class IMVDBIdentifierInfo;

class IPreviewConverter
{
public:
    virtual ~IPreviewConverter() = default;
    // False when the identifier XML cannot be converted.
    virtual bool ConvertXML(const std::string& xml, std::string& converted) = 0;
    virtual void ObsoleteConverter() = 0;
    // A text converted without the kind taking part: 0, or negative with the converter's error
    // text (if it gave one) in out.
    virtual int Convert(const std::string& /*kind*/, const std::string& /*text*/, std::string& /*out*/,
                        bool /*cache*/)
    {
        return -1;
    }
    // Records that a text or identifier XML converts to converted.
    virtual void SetConverting(const std::string& /*text*/, const std::string& /*converted*/) {}
    virtual void SetConvertingXML(const std::string& /*xml*/, const std::string& /*converted*/) {}
    // The identifier facts of the source database the names come from; null when none is loaded.
    virtual IMVDBIdentifierInfo* SourceIdentifiers() { return nullptr; }
};

// The process-wide preview converter (not owned; null for none).
void SetPreviewConverter(IPreviewConverter* converter);
IPreviewConverter* GetPreviewConverter();
// Drops the installed converter's state, if one is installed.
void ObsoletePreviewConverter();
// The installed converter's source identifier facts; null without either.
IMVDBIdentifierInfo* SourceIdentifierInfo();
