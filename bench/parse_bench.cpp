// Parses one SQL file with the standard grammar in process and prints what it cost:
//   mv_parse_bench FILE  ->  "<bytes> <seconds> <peak KiB> <unexpected tokens> <tree bytes>"
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLParser.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mv_parse_bench FILE\n");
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
    version.primary.DbmsType = 11;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", ""));
    parser->set_DatabaseInfo(info.Get());
    parser->set_Mode("");
    parser->set_Query(text.c_str());
    const auto start = std::chrono::steady_clock::now();
    const std::string tree = parser->ParseToString();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu %.3f %ld %zu %zu\n", text.size(), seconds, usage.ru_maxrss,
                parser->GrammarParser().m_Extension.unexpected.size(), tree.size());
    return tree.empty() ? 1 : 0;
}
