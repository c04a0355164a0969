#pragma once

#include <string>

namespace torvane {

// `name` inside the host directory `directory` ("" is the current one).
std::string ChildPath(const std::string& directory, const std::string& name);

} // namespace torvane
