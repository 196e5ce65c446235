// mvpack: writes (or, with -d, reads back) the packed container that grammar files, packed
// stylesheets and rule files use.
#include "MVPackedContainer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{

// Reads the file byte for byte. An empty file counts as a success with empty text, because just a
// failed open or a hard read error gives false.
bool ReadFile(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

bool WriteFile(const char* path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

int Usage()
{
    std::cerr << "usage: mvpack [-f FLAG] INPUT OUTPUT    pack INPUT into OUTPUT\n"
                 "       mvpack -d INPUT OUTPUT           unpack INPUT into OUTPUT\n";
    return 2;
}

} // namespace

// Packs unless -d is given; the flag character is used for packing alone. The output file is
// opened after the conversion has succeeded, so bad input leaves an existing output as it was.
int main(int argc, char** argv)
{
    bool unpack = false;
    char flag = '0';
    int i = 1;
    // Options must come before the paths. A lone "-" is not taken as an option and ends the loop
    // as a file name.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i)
    {
        if (std::strcmp(argv[i], "-d") == 0)
            unpack = true;
        else if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc && std::strlen(argv[i + 1]) == 1)
            flag = argv[++i][0];
        else
            return Usage();
    }
    if (argc - i != 2)
        return Usage();
    std::string input;
    if (!ReadFile(argv[i], input))
    {
        std::cerr << "mvpack: cannot read " << argv[i] << "\n";
        return 1;
    }
    std::string output;
    if (unpack)
    {
        std::string error;
        // A negative result signals failure, with the reason in error.
        if (MVPacked::UnpackResource(input, output, &error) < 0)
        {
            std::cerr << "mvpack: " << argv[i] << ": " << error << "\n";
            return 1;
        }
    }
    else
    {
        output = MVPacked::PackResource(input, flag);
        // An empty container is taken as the sign of failure.
        if (output.empty())
        {
            std::cerr << "mvpack: compression failed\n";
            return 1;
        }
    }
    if (!WriteFile(argv[i + 1], output))
    {
        std::cerr << "mvpack: cannot write " << argv[i + 1] << "\n";
        return 1;
    }
    return 0;
}
