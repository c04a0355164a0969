#include "server/RequestName.h"

#include "protocol/Petscii.h"

namespace torvane {

std::string RequestName(const TPacket& rx)
{
    return PetsciiToName(std::string(reinterpret_cast<const char*>(rx.Data.data()), rx.Length));
}

} // namespace torvane
