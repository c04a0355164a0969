#include "link/Link.h"

#include "link/PortChoice.h"

namespace torvane {

Link::Link(Operator& op, TickSource& ticks, PortOpener& opener) : op_(op), ticks_(ticks), opener_(opener) {}

bool Link::OpenSelectedPort()
{
    PortName = std::string(PortNames.at(size_t(op_.SelectedPort())));
    // The parallel cable is not driven yet: such a port cannot be opened.
    if (IsParallelPort(PortName)) {
        op_.LogLine("The parallel cable (" + PortName + ") is not supported by this version");
        return false;
    }
    op_.LogLine("Initialising port " + PortName);
    comHandle_ = opener_.OpenSerial(PortName);
    return comHandle_ != nullptr;
}

void Link::WaitTick()
{
    op_.ProcessMessages();
    const auto elapsed = int32_t(ticks_.GetTickCount() - startTick_);
    if (activeTimeout_ > 0 && elapsed > activeTimeout_)
        TimedOut = true;
}

void Link::BeginTransfer()
{
    activeTimeout_ = TimeoutMs;
    TimedOut = false;
    startTick_ = ticks_.GetTickCount();
}

uint8_t Link::ReceiveByte()
{
    BeginTransfer();
    uint8_t byte = 0;
    for (;;) {
        WaitTick();
        if (comHandle_->PollRead(byte) || TimedOut || AbortRequested)
            return byte;
    }
}

void Link::SendByte(uint8_t value)
{
    BeginTransfer();
    WaitTick();
    if (TimedOut || AbortRequested)
        return;
    // A port held back by CTS takes the byte late; the retries do not look
    // at the clock, only at the user's abort.
    while (!comHandle_->TryWrite(value)) {
        op_.ProcessMessages();
        if (AbortRequested)
            return;
    }
}

} // namespace torvane
