// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/OperatorFanOut.h"

namespace torvane {

OperatorFanOut::OperatorFanOut(const ServerOperator& frontEnd, ServerWatcher* watcher)
    : frontEnd_(frontEnd), watcher_(watcher)
{
}

ServerOperator OperatorFanOut::Combined()
{
    // Without a watcher the front end's operator is returned unchanged, and this object stays out
    // of the path.
    if (watcher_ == nullptr)
        return frontEnd_;
    // This object takes the log, progress, transfer and reason places while settings and controls
    // stay the front end's; the operator returned points at this object, so it must outlive that
    // operator.
    return ServerOperator{*this, frontEnd_.settings, this, frontEnd_.controls, this, this};
}

void OperatorFanOut::LogLine(const std::string& text)
{
    frontEnd_.log.LogLine(text);
    // The watcher is called unchecked because Combined hands this object out only when a watcher
    // is present; the front end's log is a reference and needs no check.
    watcher_->LogLine(text);
}

void OperatorFanOut::ShowStatus(const std::string& text)
{
    frontEnd_.log.ShowStatus(text);
    watcher_->ShowStatus(text);
}

void OperatorFanOut::SetProgressPosition(int position)
{
    // The front end's progress, transfers and reasons may be null; the watcher is still told in
    // each case.
    if (frontEnd_.progress)
        frontEnd_.progress->SetProgressPosition(position);
    watcher_->SetProgressPosition(position);
}

void OperatorFanOut::SetProgressEnabled(bool enabled)
{
    if (frontEnd_.progress)
        frontEnd_.progress->SetProgressEnabled(enabled);
    watcher_->SetProgressEnabled(enabled);
}

void OperatorFanOut::TransferOpened(Direction direction, const std::string& name)
{
    if (frontEnd_.transfers)
        frontEnd_.transfers->TransferOpened(direction, name);
    watcher_->TransferOpened(direction, name);
}

void OperatorFanOut::TransferProgressed(uint64_t bytes, uint64_t size)
{
    if (frontEnd_.transfers)
        frontEnd_.transfers->TransferProgressed(bytes, size);
    watcher_->TransferProgressed(bytes, size);
}

void OperatorFanOut::TransferFinished(uint64_t bytes)
{
    if (frontEnd_.transfers)
        frontEnd_.transfers->TransferFinished(bytes);
    watcher_->TransferFinished(bytes);
}

void OperatorFanOut::ExplainLastLine(const std::string& reason)
{
    if (frontEnd_.reasons)
        frontEnd_.reasons->ExplainLastLine(reason);
    watcher_->ExplainLastLine(reason);
}

} // namespace torvane
