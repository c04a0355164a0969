// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StubDevice.h"

#include "link/device/ReattachingPort.h"

namespace torvane::test {

// Each call counts one turn without a device. A cable comes back only on the call where sinceLoss_
// reaches turnsUntilBack. With the default 3, calls one and two return null and the third returns
// the front cable. If the queue is empty then, sinceLoss_ keeps rising, so a cable queued later
// comes back on the next call.
std::unique_ptr<Device> StubSource::Acquire()
{
    ++turnsWithout;
    if (++sinceLoss_ < turnsUntilBack || comingBack.empty())
        return nullptr;
    sinceLoss_ = 0;
    StubCable& cable = *comingBack.front();
    comingBack.pop_front();
    events_.PortNotice("stub back");
    return std::make_unique<StubDevice>(cable);
}

StubCable& StubOpener::AddLater()
{
    // std::list keeps every returned reference valid as more cables are added, and the source's
    // queue holds pointers to them.
    return later_.emplace_back();
}

std::unique_ptr<BytePort> StubOpener::OpenSerial(const std::string&, PortEvents& events, TickSource&, PortFailure&)
{
    auto stubSource = std::make_unique<StubSource>(events);
    source = stubSource.get();
    // The queue is filled here, in the order AddLater was called; a cable added after the port
    // opens reaches only later_, not the source.
    for (StubCable& cable : later_)
        source->comingBack.push_back(&cable);
    return std::make_unique<ReattachingPort>(std::move(stubSource), std::make_unique<StubDevice>(first), events);
}

} // namespace torvane::test
