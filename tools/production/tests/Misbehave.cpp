// A child program that misbehaves as MV_MISBEHAVE asks: "exit255", "records" (error records and
// 255), "segv", "early" (exits before reading), "flood" (floods standard error), "huge" (a huge
// output and 255), "hang" (writes its pid to MV_MISBEHAVE_PID and never reads).
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void ReadAll()
{
    char buffer[65536];
    while (read(0, buffer, sizeof buffer) > 0)
    {
    }
}
} // namespace

int main()
{
    const char* mode = std::getenv("MV_MISBEHAVE");
    const std::string m = mode != nullptr ? mode : "";
    if (m == "early")
        return 0;
    if (m == "hang")
    {
        if (const char* pidFile = std::getenv("MV_MISBEHAVE_PID"))
        {
            std::ofstream(std::string(pidFile) + ".tmp") << getpid();
            std::rename((std::string(pidFile) + ".tmp").c_str(), pidFile);
        }
        for (;;)
            pause();
    }
    if (m == "flood")
    {
        const std::string block(1 << 16, 'E');
        for (int i = 0; i < 256; ++i)
            WriteAll(2, block);
        ReadAll();
        return 255;
    }
    ReadAll();
    if (m == "segv")
        raise(SIGSEGV);
    if (m == "records")
    {
        WriteAll(1, "1 x");
        WriteAll(2, "@<1@<x");
        return 255;
    }
    if (m == "huge")
    {
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i)
            WriteAll(1, block);
        return 255;
    }
    return 255;
}
