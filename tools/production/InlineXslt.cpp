// Build tool: writes one of the parser library's stylesheet resources with its includes inlined,
// the text the precompiled tree-to-serial rule file is packed from.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "MVXsltResources.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: mvinlinexslt RESOURCE_ID OUTPUT\n";
        return 2;
    }
    const std::string text = MVXslt::LoadXslt(std::atoi(argv[1]));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    return text.empty() || !out ? 1 : 0;
}
