// Plug-in descriptors through the host's reader: any bytes are read or refused with a reason; a read
// descriptor has a name and answers the label of each class it lists.
#include "PluginDescriptor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), int(size));
    mvhost::PluginDescriptor descriptor;
    QString error;
    const bool read = mvhost::parsePluginDescriptor(xml, descriptor, error);
    if (read && !error.isEmpty())
    {
        std::fprintf(stderr, "plugin_descriptor: read with an error\n");
        std::abort();
    }
    if (!read && error.isEmpty())
    {
        std::fprintf(stderr, "plugin_descriptor: refused without a reason\n");
        std::abort();
    }
    if (read && descriptor.name.isEmpty())
    {
        std::fprintf(stderr, "plugin_descriptor: read without a name\n");
        std::abort();
    }
    for (const auto& c : descriptor.classes)
        (void)descriptor.labelOf(c.type, c.name);
    return 0;
}
