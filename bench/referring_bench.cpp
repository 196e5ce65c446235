// Times the reference lists of the import scripts: N views, each depending on the one before,
// and for every view the list of the objects that come after it. Prints "<milliseconds> <objects>".
//   mv_referring_bench [objects]   (default: 900)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectOutput.h"

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 900;
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    OutputObjectSet set;
    MVDBObjectInfoList objects;
    const std::string kind = "View";
    for (int i = 0; i < count; ++i)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        if (database->create_new_object(object.GetAddressOf(), 28) != 0)
            return 1;
        ::SetParam(object.Get(), "XMLName", &kind);
        object->set_Name(("v" + std::to_string(i)).c_str());
        if (!objects.empty())
            object->AddDepend(objects.back().Get(), 0);
        set.Add(object.Get());
        objects.push_back(object);
    }
    const auto start = std::chrono::steady_clock::now();
    size_t referring = 0;
    for (const auto& object : objects)
        referring += GetReferringObjects(set, object.Get()).size();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    std::printf("%lld %d %zu\n", static_cast<long long>(ms), count, referring);
    return referring == static_cast<size_t>(count > 0 ? count - 1 : 0) ? 0 : 1;
}
