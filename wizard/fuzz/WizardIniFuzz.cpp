// Fuzz target: any INI text read as the wizard's migrava_wzd.ini, stored passwords included.
// Nothing may crash, and every password read back scrambles and unscrambles to itself.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "OptionStorage.h"
#include "PasswordScramble.h"
#include "WzdOptionStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/mv_wizard_ini_fuzz_" + std::to_string(getpid()) + ".ini";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CWzdOptionStore& store = CWzdOptionStore::Instance();
    store.Reset();
    ReadOptions({path, "/tmp/mv_wizard_fuzz_work", "MV"});
    for (int id = 0; id <= 512; ++id)
    {
        if (!IsPasswordOption(id))
            continue;
        const std::string password = store.GetText(id);
        std::string stored;
        std::string back;
        if (!ScramblePassword(stored, password, "MV") || !UnscramblePassword(back, stored, "MV"))
            std::abort();
        if (back != password)
            std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
