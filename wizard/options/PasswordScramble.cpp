// Password scrambling of the wizard's INI file.
#include "PasswordScramble.h"

#include "MVEUtils.h"

// Turns a password into hex text and back, with one pass per key character. Each pass doubles the
// length: "Z" under the key "AB" becomes "1b" and then "7320", and undoing the passes from the
// last key character to the first gives "Z" again. Both routines work on a local text and swap it
// into out at the end, so out is empty after a false return.
bool ScramblePassword(std::string& out, const std::string& password, const std::string& key)
{
    out.clear();
    if (key.empty())
        return false;
    static const char digits[] = "0123456789abcdef";
    std::string text = password;
    for (const char k : key)
    {
        std::string next;
        next.reserve(text.size() * 2);
        for (const char c : text)
        {
            const unsigned char b = static_cast<unsigned char>(c ^ k);
            next += digits[b >> 4];
            next += digits[b & 0x0f];
        }
        text.swap(next);
    }
    out.swap(text);
    return true;
}

bool UnscramblePassword(std::string& out, const std::string& stored, const std::string& key)
{
    out.clear();
    if (key.empty())
        return false;
    std::string text = stored;
    for (auto k = key.rbegin(); k != key.rend(); ++k)
    {
        // Checked in every pass, since two digits make one byte; it also keeps text[i + 1] in
        // range.
        if (text.size() % 2 != 0)
            return false;
        std::string next;
        next.reserve(text.size() / 2);
        for (size_t i = 0; i < text.size(); i += 2)
        {
            const int high = HexDigitValue(text[i]);
            const int low = HexDigitValue(text[i + 1]);
            if (high < 0 || low < 0)
                return false;
            const unsigned char b =
                static_cast<unsigned char>(((high << 4) | low) ^ static_cast<unsigned char>(*k));
            // UTF-8 bytes of a password count as printable; control characters do not.
            if (b < 0x20 || b == 0x7f)
                return false;
            next += static_cast<char>(b);
        }
        text.swap(next);
    }
    out.swap(text);
    return true;
}
