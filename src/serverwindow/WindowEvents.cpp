// SPDX-License-Identifier: GPL-3.0-or-later
#include "serverwindow/WindowEvents.h"

#include "server/ErrorText.h"
#include "server/ServerStack.h"

#include <exception>

namespace torvane {

std::optional<std::string> WindowEvents::Start(ServerStack& stack)
{
    std::optional<std::string> error;
    // serving_ stays true for the whole of Serve, so CloseRequested refuses a close meanwhile; it
    // drops again whether Serve returns or throws.
    serving_ = true;
    try {
        stack.Serve();
    } catch (const std::exception& escaped) {
        // Only a std::exception is caught; its text goes through ErrorText for the error box.
        error = ErrorText(escaped.what());
    }
    serving_ = false;
    return error;
}

bool WindowEvents::QuitPressed(bool startEnabled)
{
    if (startEnabled)
        return true;
    stopRequested_ = true;
    return false;
}

bool WindowEvents::CloseRequested()
{
    stopRequested_ = true;
    return !serving_;
}

bool WindowEvents::ProcessMessages(const std::function<void()>& handlePending)
{
    // The first call runs the handler at once; later ones only past MessageInterval, so calls at
    // 0, 4 and 12 ms run it at 0 and 12.
    if (!handled_ || std::chrono::steady_clock::now() - *handled_ > MessageInterval) {
        handlePending();
        handled_ = std::chrono::steady_clock::now();
    }
    return stopRequested_;
}

} // namespace torvane
