// Fuzz target: any bytes as SQL text through the comment transforms and the literal-chain
// layouts. Nothing may crash or hang; texts without the marker come back unchanged; stripping
// comments never lengthens a text, giving line comments their blank never shortens one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RuleCommentText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const char* const kMarkers[] = {"--", "/*", "//", "#", ""};
    const std::string marker = kMarkers[mode % 5];
    const bool remove = (mode & 8) != 0;
    const bool scanner = (mode & 16) != 0;
    static const char* const kLanguages[] = {"java", "cpp", "vbnet", "other"};

    ConvertCommentText(text, (mode & 32) != 0 ? "SYBASE_ASE" : "ORACLE");
    const std::string converted = CommentSing2MultText(text, marker, remove, scanner);
    if (marker.empty() && converted != text)
        abort();
    if (text.find(marker) == std::string::npos && ConvertSingleCommentText(text, marker, "x") != text)
        abort();
    ConvertCommentNestedText(text, (mode & 64) != 0);
    IsCommentsText(text);
    SetConcatText(text, kLanguages[(mode >> 5) % 4]);
    if (WithoutCommentsText(text).size() > text.size())
        abort();
    if (LineCommentsWithBlankText(text).size() < text.size())
        abort();
    return 0;
}
