// The installed preview converter.
#include "PreviewConverterHook.h"

namespace
{
// Keeps one plain pointer. Dropping state and asking for source identifiers test it for null,
// while GetPreviewConverter hands it out as it is.
IPreviewConverter* g_converter = nullptr;
} // namespace

void SetPreviewConverter(IPreviewConverter* converter)
{
    g_converter = converter;
}

IPreviewConverter* GetPreviewConverter()
{
    return g_converter;
}

void ObsoletePreviewConverter()
{
    if (g_converter != nullptr)
        g_converter->ObsoleteConverter();
}

IMVDBIdentifierInfo* SourceIdentifierInfo()
{
    return g_converter != nullptr ? g_converter->SourceIdentifiers() : nullptr;
}
