#include "ClientFailure.h"

namespace torvane {

std::string FailureText(const TransferResult& result)
{
    switch (result.outcome) {
    case TransferOutcome::NoEcho: return "no answer to 0x10, sent twice (expected 0xEF within a second each time)";
    case TransferOutcome::OpenError: return "the server could not open it";
    default: return result.Message();
    }
}

} // namespace torvane
