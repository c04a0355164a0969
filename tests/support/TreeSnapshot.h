// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace torvane::test {

// Everything below `root`, by path relative to it: a file's contents, "<dir>"
// for a directory, "-> target" for a link (not followed). Entries under
// `skip` (relative) are left out. Two snapshots compare equal only when
// nothing was added, removed, renamed or rewritten.
using Tree = std::map<std::string, std::string>;
Tree TreeSnapshot(const std::filesystem::path& root, const std::string& skip = {});

} // namespace torvane::test
