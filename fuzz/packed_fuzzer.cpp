// Packed containers ("<size>.<flag>." and a scrambled zlib stream, as mvpack writes them): a
// damaged container is refused with a reason and no content; one that unpacks holds no more than
// it declares and packs again to a container that unpacks to the same content.
#include "FuzzSupport.h"
#include "MVPackedContainer.h"

#include <cctype>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string container(reinterpret_cast<const char*>(data), size);
    size_t declared = 0;
    char flag = '0';
    size_t offset = 0;
    const bool header = MVPacked::ParsePackedHeader(container, declared, flag, offset);
    if (header && offset > container.size())
        fuzz::Fail("packed_fuzzer", "payload offset beyond the container");

    std::string content;
    std::string error;
    const long length = MVPacked::UnpackResource(container, content, &error);
    if (length < 0)
    {
        if (!content.empty() || error.empty())
            fuzz::Fail("packed_fuzzer", "a refused container left content or gave no reason");
        return 0;
    }
    // The container may declare more than it holds (grammar files are held to the exact size by
    // the grammar keeper), never less.
    if (!header || static_cast<size_t>(length) != content.size() || content.size() > declared)
        fuzz::Fail("packed_fuzzer", "the unpacked length does not fit the declared size");

    // A flag of "." or a blank cannot be written back: the header would read differently.
    if (flag == '.' || std::isspace(static_cast<unsigned char>(flag)))
        return 0;
    std::string again;
    if (MVPacked::UnpackResource(MVPacked::PackResource(content, flag), again) != length || again != content)
        fuzz::Fail("packed_fuzzer", "packing the content again does not give it back");
    return 0;
}
