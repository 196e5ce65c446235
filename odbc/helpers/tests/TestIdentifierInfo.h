// A database info with fixed answers, for the identifier helpers' tests.
#pragma once

#include <string>

#include "IMVDBIdentifierInfo.h"

// Answers the identifier questions from values given to the constructor, so helpers can be tested
// without a server. A negative value doubles as the result code of its getter, which lets a test
// play an unknown or failing answer.
class CTestIdentifierInfo : public MVDBOptionSetT<IMVDBIdentifierInfo>
{
public:
    CTestIdentifierInfo(DB_VERSION_INFO version, int identifierCase, int quotedCase, std::string quote,
                        int quoteResult = 0)
        : m_version(version), m_case(identifierCase), m_quotedCase(quotedCase), m_quote(std::move(quote)),
          m_quoteResult(quoteResult)
    {
        AddRef(); // lives on the stack
    }

    int get_DbmsVersion(DB_VERSION_INFO* info) override
    {
        *info = m_version;
        return 0;
    }
    int get_IdentifierCase(int* c) override
    {
        *c = m_case;
        return m_case < 0 ? m_case : 0;
    }
    int get_QuotedIdentifierCase(int* c) override
    {
        *c = m_quotedCase;
        return m_quotedCase < 0 ? m_quotedCase : 0;
    }
    int get_IdentifierQuoteText(std::string& quote) override
    {
        quote = m_quote;
        return m_quoteResult;
    }
    // Answers the session id as well while m_session is set. The reference added here belongs to
    // the caller; other ids go to the base class.
    int QueryInterface(const char* id, void** out) override
    {
        if (m_session && MVDBIdEquals(id, "IDIMVDBDatabaseSession") && out != nullptr)
        {
            *out = static_cast<IMVDBUnknown*>(static_cast<IMVDBIdentifierInfo*>(this));
            AddRef();
            return 0;
        }
        return MVDBOptionSetT<IMVDBIdentifierInfo>::QueryInterface(id, out);
    }

    bool m_session = true;

private:
    DB_VERSION_INFO m_version;
    int m_case;
    int m_quotedCase;
    std::string m_quote;
    int m_quoteResult;
};

// Parts of the version that are left out stay at -1, so Product(7) names a product without a
// version.
inline DB_VERSION_INFO Product(int type, int sub = -1, int major = -1, int minor = -1)
{
    return DB_VERSION_INFO(type, sub, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}
