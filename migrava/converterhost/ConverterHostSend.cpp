// One message to the other side of the converter host's section.
#include <cstring>

#include "ConverterHostProtocol.h"
#include "MVEProcess.h"

namespace HostProtocol
{

// Sends one message through the manager's event client and hands back the reply. The same buffer
// carries the payload out and the answer in. False with an empty error means there was no client
// record or Send reported failure; an exception from Send supplies the error text.
bool SendMessage(Mve::MVEProcessManager* manager, int32_t code, const char* text, const Writer& payload,
                 std::vector<unsigned char>& reply, std::string& error)
{
    reply.clear();
    error.clear();
    if (manager == nullptr || manager->eventClient->record == nullptr)
        return false;
    Mve::MVBuffer buffer;
    const auto& bytes = payload.Bytes();
    buffer.Resize(static_cast<unsigned>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(buffer.data, bytes.data(), bytes.size());
    try
    {
        if (!manager->eventClient->Send(code, text != nullptr ? text : "", &buffer))
            return false;
    }
    catch (Mve::MVException* e)
    {
        // The exception arrives as a pointer, so owned takes charge of it.
        Mve::MVExceptionPtr owned(e);
        error = owned->GetMessage();
        return false;
    }
    if (buffer.size > 0)
        reply.assign(buffer.data, buffer.data + buffer.size);
    return true;
}

} // namespace HostProtocol
