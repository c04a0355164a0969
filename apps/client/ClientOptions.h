// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace torvane {

enum class ClientVerb { Ping, Load, Save, Dir, Cmd };

// The client's command line: the device, the verb and what it takes.
struct ClientOptions {
    std::string device;
    ClientVerb verb = ClientVerb::Ping;
    std::string serverName;  // load: NAME; save: NAME, empty for FILE's own name
    std::string localFile;   // load: OUT, never empty; save: FILE
    std::string rawPath;     // dir --raw, empty without
    std::string commandText; // cmd TEXT
};

// Parses the command line; the global options may come before or after the
// verb. Nothing when the program goes on; otherwise the exit status after
// --help, --version or a usage error (already reported).
std::optional<int> ParseClientOptions(int argc, char** argv, ClientOptions& options);

} // namespace torvane
