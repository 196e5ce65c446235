// Packages as complete DDL texts.
#include "CODBCPackageList.h"

#include "CodeObjectTexts.h"

using namespace CodeText;

// Oracle package text comes without its leading CREATE, so a "CREATE " row goes through the base
// first and the saved real row follows as the next line. Other DBMS types use the base alone.
// Afterwards the Oracle row is checked for a wrapped package specification.
void CODBCPackageList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCPackageList::SetFirstBodyLine");
    if (Product().DbmsType != MVDB_DB_ORA)
    {
        Base::SetFirstBodyLine();
        return;
    }
    const std::string row = m_colBody.text;
    m_colBody.text = "CREATE ";
    Base::SetFirstBodyLine();
    m_colBody.text = row;
    AddNextBodyLine();
    // A package body ("PACKAGE BODY") is never marked wrapped.
    const size_t start = row.find_first_not_of(' ');
    std::string rest = start == std::string::npos ? std::string() : UpperAscii(row.substr(start, 7));
    if (!m_strRowName.empty() && rest == "PACKAGE")
    {
        const size_t word = row.find_first_not_of(" '\"", start + 7);
        // The name check keeps a specification such as "PACKAGE BODY_UTIL" from being taken for a
        // body, since its name also starts with BODY.
        const bool body = word != std::string::npos && UpperAscii(row.substr(word, 4)) == "BODY" &&
                          !MVDBTextEqualsNoCase(m_strRowName.substr(0, 4), "BODY");
        if (!body && IsWrapped(row, "PACKAGE"))
            m_bEncrypted = true;
    }
}
