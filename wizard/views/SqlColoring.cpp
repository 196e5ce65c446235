// One viewer's colouring parser.
#include "SqlColoring.h"

#include "IMVDBDatabaseInfo.h"
#include "IMVDBSQLParser.h"
#include "ParserLoader.h"

// Holds one viewer's parser and database description as counted references and runs the colouring.
// The calls belong in the order CreateParser, SetText, Parse, Color: Color reads the spans from
// the parser and converts them with the m_text that SetText stored.
CSqlColoring::~CSqlColoring()
{
    Release();
}

void CSqlColoring::Release()
{
    if (m_parser != nullptr)
        m_parser->Release();
    m_parser = nullptr;
    if (m_info != nullptr)
        m_info->Release();
    m_info = nullptr;
}

int CSqlColoring::CreateParser(IMVDBDatabaseInfo* info)
{
    m_errorCode = 0;
    m_errorText = "OK!";
    DB_VERSION_INFO version;
    if (info != nullptr)
        info->get_DbmsVersion(&version);
    if (m_parser != nullptr && !(version == m_version))
    {
        m_parser->Release();
        m_parser = nullptr;
    }
    // The new reference is taken before the old one is given back, because info may be the object
    // already held and could otherwise be destroyed in between.
    if (info != nullptr)
        info->AddRef();
    if (m_info != nullptr)
        m_info->Release();
    m_info = info;
    m_version = version;
    const int result = ::CreateParser(info, &m_parser, m_folder);
    if (result < 0 || m_parser == nullptr)
    {
        m_errorCode = 1;
        m_errorText = "Coloring: can't create a parser";
        return result < 0 ? result : -1;
    }
    m_parser->set_Mode("-cl");
    return 0;
}

int CSqlColoring::SetText(const std::string& text)
{
    m_text.clear();
    for (const char c : text)
        if (c != '\r')
            m_text += c;
    if (m_parser == nullptr)
        return -1;
    return m_parser->set_Query(m_text.c_str());
}

int CSqlColoring::Parse()
{
    return m_parser != nullptr ? m_parser->Parse(true) : -1;
}

int CSqlColoring::Color(const std::string& rtfIn, std::string& rtfOut)
{
    // Without a parser this stays empty, so ColourRtf gets no spans and places no "\cf" commands.
    std::string serial;
    if (m_parser != nullptr)
        m_parser->get_SerialText(serial);
    return ColourRtf(rtfIn, ToRtfOffsets(m_text, ReadColourSpans(serial)), rtfOut);
}
