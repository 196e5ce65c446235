// Parses one SQL file in process, with the standard grammar or a named one, and prints what it
// cost:
//   mv_parse_bench FILE [GRAMMAR DBMS-ID [--tree|--serial]]
//     ->  "<bytes> <seconds> <peak KiB> <unexpected tokens> <tree bytes>"
// With --tree the parse-tree XML follows on the next line. With --serial the component parses
// and serialises in process, as a conversion does, and the last figure is the serial text's size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLParser.h"
#include "MVDBOptionAccess.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "usage: mv_parse_bench FILE [GRAMMAR DBMS-ID [--tree]]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
    {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    DB_VERSION_INFO version;
    version.primary.DbmsType = argc >= 4 ? std::atoi(argv[3]) : 11;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser(argc >= 4 ? argv[2] : "Ansi", ""));
    parser->set_DatabaseInfo(info.Get());
    parser->set_Mode("");
    parser->set_Query(text.c_str());
    const bool serial = argc == 5 && std::string(argv[4]) == "--serial";
    if (serial)
    {
        int inProcess = 1 << 30;
        SetParam(info.Get(), "EXT_PARSER_SIZE", &inProcess);
        parser->set_DatabaseInfo(info.Get());
    }
    const auto start = std::chrono::steady_clock::now();
    std::string tree;
    if (serial)
    {
        if (parser->Parse(false) < 0)
            return 1;
        parser->get_SerialText(tree);
    }
    else
        tree = parser->ParseToString();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu %.3f %ld %zu %zu\n", text.size(), seconds, usage.ru_maxrss,
                parser->GrammarParser().m_Extension.unexpected.size(), tree.size());
    if (argc == 5 && std::string(argv[4]) == "--tree")
    {
        for (const auto& token : parser->GrammarParser().m_Extension.unexpected)
            std::printf("line %d - unexpected token %s\n", token.first, token.second.c_str());
        std::printf("%s\n", tree.c_str());
    }
    return tree.empty() ? 1 : 0;
}
