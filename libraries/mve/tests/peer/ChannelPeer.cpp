// A child program for the process and channel tests: the first argument picks what it does.
#include "MVEProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

using namespace Mve;

namespace
{
// Serves the child's record: 1 echoes the payload (bytes inverted) followed by the request text,
// 2 asks the parent and answers with its reply, 3 answers the segment's name.
int Answer(EventRecord* record, void* userData)
{
    auto* manager = static_cast<MVEProcessManager*>(userData);
    MVBuffer payload;
    manager->segment->ReadBuffer(&payload, record->payloadName);
    std::string reply;
    if (record->code == 1)
    {
        reply.resize(static_cast<size_t>(payload.size));
        for (size_t i = 0; i < reply.size(); ++i)
            reply[i] = static_cast<char>(~payload.data[i]);
        reply += record->text;
    }
    else if (record->code == 2)
    {
        MVBuffer question;
        question.Resize(static_cast<unsigned>(payload.size));
        if (payload.size > 0)
            std::memcpy(question.data, payload.data, static_cast<size_t>(payload.size));
        if (manager->eventClient->Send(7, "from child", &question))
            reply.assign(reinterpret_cast<char*>(question.data), static_cast<size_t>(question.size));
        else
            reply = "send failed";
    }
    else if (record->code == 3)
    {
        reply = manager->segment->GetName();
    }
    manager->segment->WriteBlock(reply.data(), static_cast<unsigned>(reply.size()), record->payloadName);
    return 0;
}

void WriteAll(const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

std::string ReadAllInput()
{
    std::string text;
    char chunk[65536];
    ssize_t n;
    while ((n = read(0, chunk, sizeof(chunk))) > 0)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "serve")
    {
        MVEProcessManager manager;
        if (!manager.OpenSharedMemory(argv[argc - 1]))
            return 4;
        manager.SetCallback(&Answer, &manager);
        if (!manager.ConnectClient("ParentEvent"))
            return 5;
        manager.StartServer("ChildEvent", false);
        // 6: the loop ended because the parent is gone, not by a request.
        return IsProcessAlive(manager.segment->GetCreatorPid()) ? 0 : 6;
    }
    if (mode == "orphan")
    {
        // Starts a serving child and ends without a word, as a crashed parent would.
        MVEProcessManager manager;
        if (!manager.CreateSharedMemory(argv[2], 1 << 20))
            return 4;
        manager.StartServer("ParentEvent", true);
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (n <= 0 || !manager.Start({std::string(self, static_cast<size_t>(n)), "serve"}))
            return 5;
        WriteAll(std::to_string(manager.GetProcess()->GetPid()));
        _exit(0);
    }
    if (mode == "exit-before")
    {
        MVEProcessManager manager;
        manager.OpenSharedMemory(argv[argc - 1]);
        return 3;
    }
    if (mode == "stale")
    {
        // Creates a segment and ends without closing it, as a crashed owner would.
        MVBoostSharedMemory segment;
        if (!segment.Create(argv[2], 65536))
            return 4;
        WriteAll(segment.GetName());
        _exit(0);
    }
    if (mode == "exit")
        return std::atoi(argv[2]);
    if (mode == "signal")
    {
        std::raise(SIGTERM);
        return 0;
    }
    if (mode == "args")
    {
        for (int i = 2; i < argc; ++i)
            WriteAll(std::string(argv[i]) + '\0');
        return 0;
    }
    if (mode == "env")
    {
        const char* value = std::getenv(argv[2]);
        WriteAll(value ? value : "(unset)");
        ReadAllInput(); // holds on until the caller closes the input
        return 0;
    }
    if (mode == "pwd")
    {
        char here[4096];
        WriteAll(getcwd(here, sizeof(here)) ? here : "");
        return 0;
    }
    if (mode == "cat")
    {
        const std::string text = ReadAllInput();
        WriteAll(text);
        std::fputs("done\n", stderr);
        return 0;
    }
    if (mode == "sleep")
    {
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
        return 0;
    }
    return 2;
}
