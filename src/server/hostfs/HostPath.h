// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// `name` inside the host directory `directory` ("" is the current one).
std::string ChildPath(const std::string& directory, const std::string& name);
// `path` is `folder` itself or lies somewhere below it.
bool IsSameOrBelow(const std::string& path, const std::string& folder);
// `folder` made absolute against the current directory of this moment and
// without "." or ".." steps or a trailing "/", so that it keeps meaning the
// same folder whatever happens to the process's current directory later.
std::string AbsoluteFolder(const std::string& folder);

} // namespace torvane
