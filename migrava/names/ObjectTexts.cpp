// The display words of an object kind and the name texts of an object.
#include "ObjectTexts.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "IMVDBObjectInfo.h"
#include "ObjectKinds.h"

namespace
{

// Reads an object's schema, name and catalog texts, and turns kinds and names into words and
// comment-ready text. ObjectText serves the three getters through a member pointer: the first call
// asks for the length and throws when the result is negative, the second fills a buffer one byte
// longer for the terminating zero, and the text is cut at that zero. The object must not be null.
std::string ObjectText(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if ((object->*getter)(nullptr, 0, &length) < 0)
        throw std::invalid_argument("object text length");
    std::string text(length + 1, '\0');
    (object->*getter)(&text[0], static_cast<unsigned>(text.size()), &length);
    text.resize(std::strlen(text.c_str()));
    return text;
}

} // namespace

std::string GetObjectSchemaText(IMVDBObjectInfo* object)
{
    return ObjectText(object, &IMVDBObjectInfo::get_Schema);
}

std::string GetObjectNameText(IMVDBObjectInfo* object)
{
    return ObjectText(object, &IMVDBObjectInfo::get_Name);
}

std::string GetObjectCatalogText(IMVDBObjectInfo* object)
{
    return ObjectText(object, &IMVDBObjectInfo::get_Catalog);
}

std::string GetObjectTypeDisplayName(int kind)
{
    const std::string name = MVDBIdentifierTypeToString(kind);
    std::string words;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isupper(c))
        {
            // The first letter gets no blank before it, so "TableData" gives "table data" without
            // a leading blank.
            if (i != 0)
                words += ' ';
            words += static_cast<char>(std::tolower(c));
        }
        else
            words += static_cast<char>(c);
    }
    return words;
}

std::string CommentSafeText(const std::string& text, bool blockComment)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
        {
            // The byte is split into two hex digits: 0x1B gives 1 and 11, written as "\x1B". Bytes
            // from 0x80 up pass unchanged, so multi-byte characters survive.
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        else if (blockComment && c == '*' && i + 1 < text.size() && text[i + 1] == '/')
            out += "* ";
        else
            out += static_cast<char>(c);
    }
    return out;
}
